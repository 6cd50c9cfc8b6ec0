// The serial kit over the fake link: opens, reads on the fake clock, writes held for the next
// wait, and the carrier as the link tells the machine.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"
#include "serial/serial.h"
#include "tests/doubles/fake_link.h"
#include "tests/doubles/fake_machine.h"

namespace {

class KitTest : public ::testing::Test {
 protected:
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
// the pile arrow, a line end, a heart as the last byte of a stray Esc, and a heart that breaks
// a sequence half sent (its stand-in goes after a cancel, which stays a control).
TEST_F(KitTest, EachPathGetsTheBytesItCarriesToTheScreen) {
  struct Case {
    LinkCharset charset;
    std::string sent;
  };
  const std::string row = "\x1b[1;31;40m\x03\xdb\x19\r\n\x1b\x03\x1b[1\x03";
  const Case cases[] = {
      {{false, LowCodes::kGlyphs}, row},
      {{false, LowCodes::kStandIns}, "\x1b[1;31;40mH\xdbv\r\n\x1b\x03\x1b[1\x18H"},
      {{true, LowCodes::kGlyphs}, "\x1b[1;31;40m♥█↓\r\n\x1b\x03\x1b[1♥"},
      {{true, LowCodes::kBytes}, "\x1b[1;31;40m\x03█\x19\r\n\x1b\x03\x1b[1\x03"},
      {{true, LowCodes::kStandIns}, "\x1b[1;31;40mH█v\r\n\x1b\x03\x1b[1\x18H"},
  };
  Open();
  for (const Case& k : cases) {
    SerialSetCharset(k.charset);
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

// The bytes of a reply leave in one write when the door next waits, whichever wait it is, or
// when the link closes.
TEST_F(KitTest, WritesAreHeldUntilTheDoorWaits) {
  const std::pair<const char*, void (*)(FakeMachine&)> waits[] = {
      {"a wait for input", [](FakeMachine& m) { m.WaitForInput(1000, SerialPollDescriptor()); }},
      {"a sleep", [](FakeMachine& m) { m.Sleep(1000); }},
      {"a shell", [](FakeMachine& m) { m.RunShell(); }},
      {"the close", [](FakeMachine&) { SerialClose(); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    link.state->writes.clear();
    Open();
    SerialWriteString("\x1b[5;1f");
    SerialWriteString("\x1b[1;37;40mreply");
    SerialWriteString("\x1b[0m");
    EXPECT_TRUE(link.state->writes.empty());
    wait(machine);
    EXPECT_EQ(link.state->writes, std::vector<std::string>{"\x1b[5;1f\x1b[1;37;40mreply\x1b[0m"});
    machine.WaitForInput(0, SerialPollDescriptor());
    EXPECT_EQ(link.state->writes.size(), 1U);  // nothing held, nothing sent
  }
}

// Once 32 KiB or more are held they go out at once, without a wait, in one write; what follows
// is held again.
TEST_F(KitTest, AFullHoldIsSentWithoutAWait) {
  Open();
  SerialWriteString(std::string(20000, 'a'));
  EXPECT_TRUE(link.state->writes.empty());
  SerialWriteString(std::string(12767, 'b'));
  EXPECT_TRUE(link.state->writes.empty());  // one byte short
  SerialWriteString("c");
  ASSERT_EQ(link.state->writes.size(), 1U);
  EXPECT_EQ(link.state->writes[0], std::string(20000, 'a') + std::string(12767, 'b') + "c");
  SerialWriteString("after");
  EXPECT_EQ(link.state->writes.size(), 1U);
  machine.Sleep(10);
  EXPECT_EQ(link.state->writes.back(), "after");
}

// A write, a waiting-check or a send that finds the carrier gone tells the machine; nothing more
// goes out after, though the link would take it, until a link is opened again.
TEST_F(KitTest, ACarrierFoundGoneIsTheMachinesWordAndStopsTheOutput) {
  const std::pair<const char*, void (*)()> finds[] = {
      {"a write", [] { SerialWriteString("x"); }},
      {"a waiting-check", [] { EXPECT_EQ(SerialByteWaiting(), 0); }},
      {"the send at a wait", [] { TheMachine().Sleep(10); }},
  };
  for (const auto& [name, find] : finds) {
    SCOPED_TRACE(name);
    link.state->carrier = true;
    link.state->sent.clear();
    Open();
    SerialWriteString("held");
    EXPECT_FALSE(machine.CallerGone());
    link.state->carrier = false;
    find();
    EXPECT_TRUE(machine.CallerGone());
    EXPECT_EQ(SerialCarrierLost(), 1);
    link.state->carrier = true;
    SerialWriteString("after");
    EXPECT_EQ(link.state->sent.find("after"), std::string::npos);
    EXPECT_EQ(SerialCarrierLost(), 1);
    Open();
    EXPECT_FALSE(machine.CallerGone());
    SerialWriteString("again");
    EXPECT_NE(link.state->sent.find("again"), std::string::npos);
  }
}

// The board's hang-up signal is a lost carrier on an open port, and nothing more goes out.
TEST_F(KitTest, AHangupSignalIsALostCarrier) {
  Open();
  EXPECT_EQ(SerialCarrierLost(), 0);
  machine.SignalHangup();
  EXPECT_EQ(SerialCarrierLost(), 1);
  SerialWriteString("to nobody");
  EXPECT_TRUE(link.state->sent.empty());
  SerialClose();
  EXPECT_EQ(SerialCarrierLost(), 0);  // a closed port has no carrier to lose
}

}  // namespace
