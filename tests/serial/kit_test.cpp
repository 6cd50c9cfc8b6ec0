// The serial kit over the fake link: opens, reads on the fake clock, writes and the carrier.

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/fake_machine.h"
#include "serial/fake_link.h"
#include "serial/serial.h"

namespace {

class KitTest : public ::testing::Test {
 protected:
  ~KitTest() override {
    SerialCarrierEvent(false);
    SerialSetCarrierHandler(nullptr);
  }
  void Open() {
    int irq = 0;
    SerialOpen(1, irq, 0, 0, 0, 3, 0);
  }
  std::string ReadAll() {
    std::string got;
    while (SerialByteWaiting() != 0) got.push_back(static_cast<char>(SerialReadByte()));
    return got;
  }

  ScopedFakeMachine fake;
  FakeMachine& machine = fake.machine;
  ScopedFakeLink link{fake.machine};
};

TEST_F(KitTest, AClosedPortHasNothingAndNoCarrierLoss) {
  EXPECT_EQ(SerialByteWaiting(), 0);
  EXPECT_EQ(SerialReadByte(), 0);
  EXPECT_EQ(SerialCarrierLost(), 0);
  EXPECT_EQ(SerialPollDescriptor(), -1);
  link.state->carrier = false;
  SerialWriteString("nobody");
  EXPECT_EQ(SerialCarrierLost(), 0);
  EXPECT_TRUE(link.state->sent.empty());
}

TEST_F(KitTest, OpenAnswersByModeAndRefusal) {
  struct Case {
    int fossil;
    bool refuse;
    int answerIn;
    int answerOut;
    bool throws;
  };
  const Case cases[] = {
      {1, false, 0, kFossilSignature, false},
      {1, true, 0, 0, false},
      {1, true, kFossilSignature, 0, false},  // a stale answer does not survive a failed reopen
      {0, false, 4, 4, false},                // UART: the IRQ word is left alone
      {0, true, 4, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fossil " + std::to_string(c.fossil) + " refuse " + std::to_string(c.refuse));
    link.state->refuseOpen = c.refuse;
    int word = c.answerIn;
    if (c.throws) {
      try {
        SerialOpen(2, word, 0, 0, 0, 3, c.fossil);
        ADD_FAILURE() << "no DoorError";
      } catch (const DoorError& e) {
        EXPECT_EQ(e.number, errnum::kDeviceUnavailable);
        EXPECT_EQ(e.location, 0);
      }
    } else {
      SerialOpen(2, word, 0, 0, 0, 3, c.fossil);
    }
    EXPECT_EQ(word, c.answerOut);
    EXPECT_EQ(SerialCarrierLost(), 0);
    SerialClose();
  }
  EXPECT_EQ(link.state->opens, 2);
  EXPECT_EQ(link.state->closes, 2);
}

TEST_F(KitTest, ReopeningDropsTheOldLinkFirst) {
  Open();
  Open();
  EXPECT_EQ(link.state->opens, 2);
  EXPECT_EQ(link.state->closes, 1);
  SerialClose();
  SerialClose();
  EXPECT_EQ(link.state->closes, 2);
}

TEST_F(KitTest, CallerBytesArriveOnTheFakeClock) {
  Open();
  const double start = machine.Clock();
  link.Type("ab", start + 5);
  link.Type("c");
  EXPECT_EQ(ReadAll(), "c");
  EXPECT_EQ(SerialReadByte(), 0);
  // The door's wait: the arrival ends it, not the ten seconds.
  for (int pass = 0; pass < 3 && SerialByteWaiting() == 0; ++pass) {
    machine.WaitForInput(10000, SerialPollDescriptor());
  }
  EXPECT_DOUBLE_EQ(machine.Clock(), start + 5);
  EXPECT_EQ(ReadAll(), "ab");
}

TEST_F(KitTest, FlushDiscardsOnlyWhatHasArrived) {
  Open();
  link.Type("old");
  link.Type("new", machine.Clock() + 3);
  SerialFlushInput();
  EXPECT_EQ(SerialByteWaiting(), 0);
  machine.Advance(3);
  EXPECT_EQ(ReadAll(), "new");
}

TEST_F(KitTest, AUtf8CallerGetsGlyphsAndTypesCp437) {
  Open();
  SerialSetUtf8(true);
  SerialWriteString("\x1b[4;45f\x06 \xdb\r\n");
  EXPECT_EQ(link.state->sent, "\x1b[4;45f♠ █\r\n");
  // A character split between two arrivals is read once whole.
  link.Type("n\xc3");
  link.Type("\xa9\xe2\x82\xac!", machine.Clock() + 1);
  EXPECT_EQ(ReadAll(), "n");
  machine.Advance(1);
  EXPECT_EQ(ReadAll(), "\x82!");
  // It stays UTF-8 across the close and reopen of a port refresh; a flush drops a character
  // begun.
  SerialClose();
  Open();
  link.Type("\xc3");
  EXPECT_EQ(ReadAll(), "");
  SerialFlushInput();
  link.Type("\xa9x");
  EXPECT_EQ(ReadAll(), "x");
  SerialWriteString("\x03");
  EXPECT_EQ(link.state->sent.substr(link.state->sent.size() - 3), "♥");
  SerialSetUtf8(false);
  SerialWriteString("\x03");
  EXPECT_EQ(link.state->sent.back(), '\x03');
}

// Each path the terminal detection can find, on a piece of a card row: a red heart, a block,
// the pile arrow, a line end, and a heart as the last byte of a stray Esc.
TEST_F(KitTest, EachPathGetsTheBytesItCarriesToTheScreen) {
  struct Case {
    LinkCharset charset;
    std::string sent;
  };
  const std::string row = "\x1b[1;31;40m\x03\xdb\x19\r\n\x1b\x03";
  const Case cases[] = {
      {{false, LowCodes::kGlyphs}, row},
      {{false, LowCodes::kStandIns}, "\x1b[1;31;40mH\xdbv\r\n\x1b\x03"},
      {{true, LowCodes::kGlyphs}, "\x1b[1;31;40m♥█↓\r\n\x1b\x03"},
      {{true, LowCodes::kBytes}, "\x1b[1;31;40m\x03█\x19\r\n\x1b\x03"},
      {{true, LowCodes::kStandIns}, "\x1b[1;31;40mH█v\r\n\x1b\x03"},
  };
  Open();
  for (const Case& k : cases) {
    SerialSetCharset(k.charset);
    EXPECT_EQ(SerialCharset(), k.charset);
    link.state->sent.clear();
    SerialWriteString(row);
    EXPECT_EQ(link.state->sent, k.sent) << k.charset.utf8 << static_cast<int>(k.charset.lowCodes);
  }
  // What the caller types is read as UTF-8 on every UTF-8 path.
  SerialSetCharset({true, LowCodes::kBytes});
  link.Type("\xc3\xa9");
  EXPECT_EQ(ReadAll(), "\x82");
}

TEST_F(KitTest, WritesAreRecordedUntilTheCarrierDrops) {
  Open();
  SerialWriteString("\x1b[2Jhello\r\n");
  link.state->carrier = false;
  SerialWriteString("lost");
  EXPECT_EQ(link.state->sent, "\x1b[2Jhello\r\n");
  EXPECT_EQ(SerialCarrierLost(), 1);
}

TEST_F(KitTest, CarrierEventIsRaisedOncePerArmingAndNotReentered) {
  Open();
  int raised = 0;
  SerialSetCarrierHandler([&] {
    ++raised;
    SerialWriteString("Carrier lost");  // as the door's handler does
  });
  SerialWriteString("before");
  SerialCarrierEvent(true);
  EXPECT_EQ(raised, 0);

  link.state->carrier = false;
  SerialWriteString("x");
  EXPECT_EQ(raised, 1);
  SerialWriteString("y");
  EXPECT_EQ(SerialByteWaiting(), 0);
  EXPECT_EQ(raised, 1);

  SerialCarrierEvent(true);
  EXPECT_EQ(SerialByteWaiting(), 0);  // the waiting-check finds it gone too
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(link.state->sent, "before");
}

TEST_F(KitTest, NoEventWhileDisarmedOrWhileTheCarrierHolds) {
  Open();
  int raised = 0;
  SerialSetCarrierHandler([&] { ++raised; });
  SerialCarrierEvent(true);
  SerialWriteString("fine");
  EXPECT_EQ(SerialByteWaiting(), 0);
  SerialCarrierEvent(false);
  link.state->carrier = false;
  SerialWriteString("x");
  EXPECT_EQ(SerialByteWaiting(), 0);
  EXPECT_EQ(raised, 0);
}

TEST_F(KitTest, AHandlerThatEndsTheProgramLeavesTheKitUsable) {
  Open();
  SerialSetCarrierHandler([] {
    SerialWriteString("goodbye");
    throw ProgramEnd{0};
  });
  SerialCarrierEvent(true);
  link.state->carrier = false;
  EXPECT_THROW(SerialWriteString("x"), ProgramEnd);
  EXPECT_NO_THROW(SerialWriteString("after"));
  EXPECT_NO_THROW(SerialByteWaiting());
  EXPECT_EQ(SerialCarrierLost(), 1);
  SerialClose();
  EXPECT_EQ(link.state->closes, 1);

  link.state->carrier = true;
  Open();
  SerialCarrierEvent(true);
  SerialWriteString("again");
  EXPECT_EQ(link.state->sent, "again");
}

TEST_F(KitTest, AHandlerMayReplaceItself) {
  Open();
  int first = 0;
  int second = 0;
  SerialSetCarrierHandler([&] {
    ++first;
    SerialSetCarrierHandler([&] { ++second; });
    SerialCarrierEvent(true);
  });
  SerialCarrierEvent(true);
  link.state->carrier = false;
  SerialWriteString("x");
  SerialWriteString("y");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
