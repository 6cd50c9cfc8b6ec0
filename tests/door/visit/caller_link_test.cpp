// The caller's link on the fake link and clock: the refresh of an idle wait, the lost carrier
// and its notice, and the caller gone (a hang-up signal, or the link's hang-up) wherever the door
// waits.

#include "door/visit/caller_link.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>

#include "door/keys/file_display.h"
#include "door/keys/input.h"
#include "door/screen/output.h"
#include "door/state/carrier.h"
#include "serial/serial.h"
#include "sysop_fixture.h"
#include "trap.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class CallerLinkTest : public SysopFixture {};

TEST_F(CallerLinkTest, AfterARefreshALostCarrierStillEndsTheCall) {
  CheckAfterIdle(50);
  ASSERT_EQ(link.state->opens, 2);
  link.state->carrier = false;
  EXPECT_EQ(EndCode([] {
              DoorPrint("x", 15, 0);
              DelaySeconds(1);
            }),
            0);
  EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
}

// A caller who hangs up in the refresh's pause leaves no link to reopen: a lost carrier, not the
// error reporter's device fault.
TEST_F(CallerLinkTest, ALinkThatNoLongerOpensAtTheRefreshIsALostCarrier) {
  link.state->refuseOpen = true;
  EXPECT_EQ(EndCode([&] { CheckAfterIdle(50); }), 0);
  EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
  EXPECT_FALSE(std::filesystem::exists("HINJO.ERR"));
}

TEST_F(CallerLinkTest, ACarrierGoneAtTheRefreshEndsTheCall) {
  link.state->carrier = false;
  EXPECT_EQ(EndCode([&] { CheckAfterIdle(112); }), 0);
  EXPECT_EQ(link.state->opens, 2);
  EXPECT_EQ(LocalScreen().Text(10, 20, 40), "Carrier lost ... Loading The Card Table ");
  EXPECT_THAT(Sent(), Not(HasSubstr("Thank you")));
}

TEST_F(CallerLinkTest, AFossilThatDoesNotAnswerAtTheRefreshEndsWithTheNotice) {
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

TEST_F(CallerLinkTest, ALostCarrierEndsTheCallOnceThoughTheNoticeWritesToTheDeadLink) {
  link.state->carrier = false;
  EXPECT_EQ(EndCode([] {
              DoorPrint("hello", 15, 0);
              DelaySeconds(1);
            }),
            0);
  EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
  EXPECT_EQ(link.state->closes, 1);
}

// However the door is waiting when the caller goes (the board's hang-up signal, or the link's
// own hang-up as a wait sees a pseudo-terminal or a socket closed), the visit ends through the
// lost carrier at that moment, and nothing more reaches the caller.
TEST_F(CallerLinkTest, ACallerWhoGoesEndsTheVisitWhereverTheDoorWaits) {
  enum Where { kRemote, kLocal, kPortClosed };
  struct Case {
    const char* name;
    Where where;
    bool callerReads;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"a key at a prompt", kRemote, true, [] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a key in a local visit", kLocal, true,
       [] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a timed prompt", kRemote, true, [] { DoorInput(1, 200, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a message's delay, then output", kRemote, true,
       [] {
         DoorPrint("Invalid Move", 12, 0, 1, 0, 18, 13);
         DelaySeconds(30);
         DoorPrint("after the delay", 15, 0);
       }},
      {"a pause a key may end, then output", kRemote, true,
       [] {
         DelaySecondsOrKey(30);
         DoorPrint("after the pause", 15, 0);
       }},
      {"a picture the caller does not read", kRemote, false, [] { DisplayFile("long.ans", 1, 0); }},
      {"the refresh's pause", kPortClosed, true, [this] { CheckAfterIdle(50); }},
  };
  // A picture that draws over itself goes out whole: far more than a send holds.
  std::string picture;
  for (int line = 0; line < 2000; ++line) picture += "\x1b[A" + std::string(76, '\xdb') + "\r\n";
  WriteFile("long.ans", picture);
  constexpr double kGoneAfter = 1.5;
  for (const bool signal : {true, false}) {
    for (const Case& c : cases) {
      // A local visit has no link to hang up, nor has the refresh's pause.
      if (!signal && c.where != kRemote) continue;
      SCOPED_TRACE(std::string(c.name) + (signal ? ", a hang-up signal" : ", the link hung up"));
      Reconnect();
      Program().carrierIgnored = false;
      Caller().localMode = c.where == kLocal ? 1 : 0;
      Caller().connectSpeed = c.where == kLocal ? "LOCAL" : "28800";
      link.state->stallSeconds = c.callerReads ? 0 : 60;
      LocalConsole& console = machine().Console();
      console.GotoXY(1, 1);
      console.Write("\x1b[2J");
      const double start = machine().Clock();
      if (signal) {
        machine().SignalHangup(start + kGoneAfter);
      } else {
        machine().HangUpLink(start + kGoneAfter);
      }
      EXPECT_EQ(EndCode(c.wait), 0);
      EXPECT_NEAR(machine().Clock() - start, kGoneAfter, 0.01);
      EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
      EXPECT_THAT(Sent(), Not(HasSubstr("after the")));
      EXPECT_THAT(Sent(), Not(HasSubstr("\x1b[2J")));
      machine().SignalHangup(1e9);  // none for the next case
      machine().HangUpLink(1e9);
    }
  }
}

}  // namespace
