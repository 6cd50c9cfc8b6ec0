// The caller's link on the fake link and clock: the refresh of an idle wait, the lost carrier
// and its notice, and the hang-up signal wherever the door waits.

#include "door/visit/caller_link.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "door/keys/input.h"
#include "door/screen/output.h"
#include "serial/serial.h"
#include "sysop_fixture.h"
#include "trap.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class CallerLinkTest : public SysopFixture {};

TEST_F(CallerLinkTest, AfterARefreshTheCarrierEventIsArmedAgain) {
  CheckAfterIdle(50);
  ASSERT_EQ(link.state->opens, 2);
  link.state->carrier = false;
  EXPECT_EQ(EndCode([] { SerialWriteString("x"); }), 0);
  EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
}

TEST_F(CallerLinkTest, ACarrierGoneAtTheRefreshEndsTheCall) {
  link.state->carrier = false;
  EXPECT_EQ(EndCode([&] { CheckAfterIdle(112); }), 0);
  EXPECT_EQ(link.state->opens, 2);
  EXPECT_EQ(LocalScreen().Text(10, 20, 40), "Carrier lost ... Loading The Card Table ");
  EXPECT_THAT(Sent(), Not(HasSubstr("Thank you")));
}

TEST_F(CallerLinkTest, AFossilThatDoesNotAnswerAtTheRefreshEndsWithTheNotice) {
  SerialCarrierEvent(false);
  SerialClose();
  Caller().useFossil = 1;
  int answer = 0;
  SerialOpen(1, answer, 0, 0, 0, 3, 1);
  ASSERT_EQ(answer, kFossilSignature);
  link.state->refuseOpen = true;
  EXPECT_EQ(EndCode([&] { CheckAfterIdle(50); }), 0);
  EXPECT_NE(Caller().fossilStatus, kFossilSignature);
  EXPECT_EQ(LocalScreen().Text(10, 25, 30), "Fossil driver not initialized!");
  EXPECT_EQ(LocalScreen().At(10, 25).attr, 0x80 | 12);
}

TEST_F(CallerLinkTest, CarrierLostShowsTheNoticeLocallyAndEndsWithoutGoodbye) {
  link.state->sent.clear();
  EXPECT_EQ(EndCode(CarrierLost), 0);
  EXPECT_EQ(LocalScreen().Text(10, 20, 40), "Carrier lost ... Loading The Card Table ");
  EXPECT_EQ(LocalScreen().At(10, 20).attr, 12);
  EXPECT_EQ(LocalScreen().At(10, 37).attr, 11);
  EXPECT_THAT(Sent(), Not(HasSubstr("Carrier")));
  EXPECT_THAT(Sent(), Not(HasSubstr("Thank you")));
  EXPECT_EQ(link.state->closes, 1);
}

TEST_F(CallerLinkTest, CarrierLostWithTheLocalDisplayOffShowsNothing) {
  Caller().localDisplay = 0;
  EXPECT_EQ(EndCode(CarrierLost), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(LocalScreen().RowText(row), std::string(80, ' '));
}

TEST_F(CallerLinkTest, TheCarrierEventEndsTheCallOnceThoughTheNoticeWritesToTheDeadLink) {
  int raised = 0;
  SerialSetCarrierHandler([&] {
    ++raised;
    CarrierLost();
  });
  link.state->carrier = false;
  EXPECT_EQ(EndCode([] { DoorPrint("hello", 15, 0); }), 0);
  EXPECT_EQ(raised, 1);
}

// However the door is waiting when the board's hang-up signal comes, the visit ends through the
// lost carrier at that moment, and nothing more reaches the caller.
TEST_F(CallerLinkTest, AHangupSignalIsALostCarrierWhereverTheDoorWaits) {
  struct Case {
    const char* name;
    bool local;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"a key at a prompt", false, [] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a key in a local visit", true, [] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a timed prompt", false, [] { DoorInput(1, 200, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a delay, then output", false,
       [] {
         DelaySeconds(30);
         DoorPrint("after the delay", 15, 0);
       }},
      {"a pause a key may end, then output", false,
       [] {
         DelaySecondsOrKey(30);
         DoorPrint("after the pause", 15, 0);
       }},
  };
  constexpr double kSignalAfter = 1.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reconnect();
    Caller().localMode = c.local ? 1 : 0;
    Caller().connectSpeed = c.local ? "LOCAL" : "28800";
    LocalConsole& console = machine().Console();
    console.GotoXY(1, 1);
    console.Write("\x1b[2J");
    const double start = machine().Clock();
    machine().SignalHangup(start + kSignalAfter);
    EXPECT_EQ(EndCode(c.wait), 0);
    EXPECT_NEAR(machine().Clock() - start, kSignalAfter, 0.01);
    EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
    EXPECT_THAT(Sent(), Not(HasSubstr("after the")));
    EXPECT_THAT(Sent(), Not(HasSubstr("\x1b[2J")));
    SerialCarrierEvent(true);
    machine().SignalHangup(1e9);  // none for the next case
  }
}

}  // namespace
