// The Enter prompts byte for byte: the prompt, the wait for its key, and the cursor put back.

#include "door/keys/enter_prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "door/state/program_state.h"
#include "terminal_fixture.h"

namespace {

const std::string R = "\x1b[0m";

// Row comes before column and both count from 1, as in the cursor fields, so At(5, 10) matches
// cursorRow 5 and cursorColumn 10.
std::string At(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

class EnterPromptsTest : public TerminalFixture {};

TEST_F(EnterPromptsTest, PressEnterIgnoresOtherKeys) {
  Caller().cursorRow = 5;
  Caller().cursorColumn = 10;
  // Two wrong keys are there at once and Enter follows only at 3 seconds, so a prompt that ended
  // at any key would leave just "x" in inputText.
  link.Type("xy");
  link.Type("\r", 3);
  PressEnter();
  const std::string clearRow = At(23, 1) + R + "\x1b[1;37;40m\x1b[0K" + At(23, 1) + R;
  const std::string prompt = At(23, 26) + "\x1b[1;31;40m Press (" + R +
                             "\x1b[1;37;40m\x1b[5;37;40mENTER" + R + "\x1b[1;31;40m) to Continue " +
                             R;
  // The prompt's wait: no prompt text of its own, no echo, no line end.
  const std::string wait = At(23, 53) + R;
  // The wait starts at column 53 because the 27 visible characters of the prompt begin at column
  // 26. The second clearRow wipes the prompt before the cursor goes back, and the exact match also
  // shows that "xy" was not echoed.
  EXPECT_EQ(sent(), clearRow + prompt + wait + clearRow + At(5, 10) + R);
  EXPECT_EQ(Caller().inputText, "xy");
  EXPECT_EQ(Caller().cursorRow, 5);
  EXPECT_EQ(Caller().cursorColumn, 10);
  EXPECT_EQ(Caller().skipLineEnd, 0);
}

TEST_F(EnterPromptsTest, PressEnterOnTheLastRowMovesDownFirst) {
  Caller().cursorRow = 23;
  Caller().cursorColumn = 7;
  link.Type("\r");
  PressEnter();
  EXPECT_EQ(sent().substr(0, 4), "\r\n\r\n");  // row 23 scrolls: two line ends
  EXPECT_EQ(Caller().cursorRow, 23);
  EXPECT_EQ(Caller().cursorColumn, 1);
}

TEST_F(EnterPromptsTest, PressEnterWithoutAnsi) {
  Caller().ansiEnabled = 0;
  Caller().cursorRow = 5;
  link.Type("\r");
  PressEnter();
  // Without ANSI no row can be cleared and no cursor put back, so plain spaces indent the prompt
  // and no escape byte may appear.
  EXPECT_EQ(sent(), "\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
}

TEST_F(EnterPromptsTest, PressEnterOrExitReturnsOnAnyKey) {
  Caller().cursorRow = 4;
  Caller().cursorColumn = 2;
  // No Enter follows, so the call can return only if "q" alone is enough.
  link.Type("q");
  PressEnterOrExit();
  EXPECT_EQ(Caller().inputText, "q");
  const std::string clearRow = At(23, 1) + R + "\x1b[1;37;40m\x1b[0K" + At(23, 1) + R;
  EXPECT_EQ(sent().substr(0, clearRow.size()), clearRow);
  EXPECT_NE(sent().find(At(23, 19) + "\x1b[1;31;40m Press ("), std::string::npos);
  // Back where the cursor was before the prompt.
  EXPECT_EQ(sent().substr(sent().size() - At(4, 2).size() - R.size()), At(4, 2) + R);
  // The prompt's own wording has no lower-case q, so finding one would mean that the key was
  // echoed.
  EXPECT_EQ(sent().find('q'), std::string::npos);
  EXPECT_EQ(sent().find("\r\n"), std::string::npos);
  EXPECT_EQ(Caller().cursorRow, 4);
  EXPECT_EQ(Caller().cursorColumn, 2);
}

TEST_F(EnterPromptsTest, PressEnterOrExitWithoutAnsi) {
  Caller().ansiEnabled = 0;
  Caller().cursorRow = 5;
  link.Type("\r");
  PressEnterOrExit();
  // Unlike PressEnter without ANSI, this prompt closes with a line end.
  EXPECT_EQ(sent(), "\r\n" + std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit\r\n");
  EXPECT_EQ(Caller().inputText, "");
}

}  // namespace
