// A caller who walks away at the menu or in a hand: ended by the inactivity limit, with the
// message, the goodbye and the drop file written back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "door/dropfiles/text_formats.h"
#include "door/state/clock.h"
#include "door/visit/exit.h"
#include "game/play.h"
#include "game/start.h"
#include "play_fixture.h"

namespace {

using ::testing::HasSubstr;

// The message of the time-out stays three seconds (54 ticks) before the door ends.
constexpr double kMessagePause = 54 / 18.2065;

// A DOOR.SYS caller with an hour left, who walks away: wherever the door waits, the call ends
// 300 seconds after the last key, with the message, the goodbye and the drop file written back.
class InactivityTest : public PlayFixture {
 protected:
  InactivityTest() {
    WriteFile("DOOR.SYS", ReadFile(std::string(TANDRAL_TEST_DATA) + "/drop/DOOR.SYS"));
    Caller().dropFilePath = "DOOR.SYS";
    ReadDoorSys();
    RemoteCaller();
    Caller().doorName = "Tandral";
    Caller().minutesLeft = 60;
    Caller().doorStartMinute = 600;
    Caller().callStartMinute = 600;
    Caller().lastKeyClock = 36000;  // 10:00:00, the fake clock's start
    TimeRefresh();
    WriteFile("menu.ans", "MENU\r\n");
    Player();
  }
  // Seconds from the start to the time-out, once the door has ended.
  double EndsAfter(void (*visit)()) {
    EXPECT_EQ(RunDoorProgram(visit), 0);
    return machine().Clock() - kMessagePause;
  }
  void ExpectTheEnding(const std::string& minutesLeft) {
    EXPECT_THAT(Sent(), HasSubstr("Keyboard timeout after 5.0 minutes . . ."));
    EXPECT_THAT(Sent(), HasSubstr("Thank you for using"));
    EXPECT_THAT(Sent(), HasSubstr("Please wait while"));
    // Line 19, the minutes left of the hour.
    EXPECT_THAT(ReadFile("DOOR.SYS"), HasSubstr("\r\n12-20-95\r\n3600\r\n" + minutesLeft + "\r\n"));
  }
};

TEST_F(InactivityTest, AtTheMenu) {
  const double end = EndsAfter([] { MainMenu(); });
  EXPECT_GE(end, 301);
  EXPECT_LT(end, 302);
  ExpectTheEnding("55");
}

TEST_F(InactivityTest, MidHandAfterTheLastKey) {
  WriteDealFile(1, InOrder());
  link.Type("6", machine().Clock() + 100);
  const double end = EndsAfter([] { PlayHand(1, 1); });
  EXPECT_GE(end, 401);
  EXPECT_LT(end, 402);
  EXPECT_EQ(Screen().At(3, 55).ch, 25);  // the key was taken: the arrow over pile 2
  ExpectTheEnding("54");
}

}  // namespace
