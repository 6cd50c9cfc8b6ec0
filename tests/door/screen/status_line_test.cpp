// The status and help lines, cell by cell on the local console.

#include "door/screen/status_line.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "door/keys/input.h"
#include "sysop_fixture.h"

namespace {

// An 80-column row with texts placed at their columns.
std::string Row(const std::vector<std::pair<int, std::string>>& fields) {
  // Starts from 80 blanks and overwrites as many as each text has, so the row stays 80 long as
  // long as the texts fit.
  std::string row(80, ' ');
  for (const auto& [column, text] : fields)
    row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

// StatusLine and HelpLine share the two rows below the text window, and helpLineShown tells which
// of them is up. The tests change the caller's record, draw, and compare the rows by text and by
// colour.
class StatusLineTest : public SysopFixture {
 protected:
  std::string Row24() { return LocalScreen().RowText(24); }
  std::string Row25() { return LocalScreen().RowText(25); }
  unsigned char Attr(int row, int column) { return LocalScreen().At(row, column).attr; }
};

// Row 24 ends with the minutes online and the start of the call, 10 since 09:50; row 25 with the
// minutes left and the present time, 60 at 10:00. The node's two columns are yellow on red, 0x4E,
// and the rest is black on white.
TEST_F(StatusLineTest, BothRowsCellByCell) {
  // The lines are drawn outside the text window, so the cursor and the window have to be put back
  // afterwards; 12,40 is a place the drawing itself would not leave.
  Caller().cursorRow = 12;
  Caller().cursorColumn = 40;
  StatusLine();
  EXPECT_EQ(Row24(),
            Row({{1, "7 (28800E) John Smith"}, {33, "Tandral V1.2"}, {71, " 10"}, {75, "09:50"}}));
  EXPECT_EQ(Row25(), Row({{1, "G (12-01-95)  Sec(0)=110"},
                          {27, "Times On= 5   Up:Dn=3:12"},
                          {60, "HOME=Help"},
                          {71, " 60"},
                          {75, "10:00"}}));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(Attr(24, column), column <= 2 ? 0x4E : 0x70) << "row 24 column " << column;
    EXPECT_EQ(Attr(25, column), 0x70) << "row 25 column " << column;
  }
  // Back to the door's text window, white on black, at the caller's cursor.
  EXPECT_EQ(LocalScreen().ScrollTop(), 1);
  EXPECT_EQ(LocalScreen().ScrollBottom(), 23);
  EXPECT_EQ(LocalScreen().CursorRow(), 12);
  EXPECT_EQ(LocalScreen().CursorColumn(), 40);
  EXPECT_EQ(LocalScreen().Attribute(), 0x0F);
  EXPECT_EQ(LocalScreen().RowText(23), std::string(80, ' '));
  EXPECT_TRUE(link.state->sent.empty());
  EXPECT_EQ(Caller().helpLineShown, 0);
}

// The E needs error correction and a remote caller. Any value but 0 counts, -1 included, and local
// mode drops it. The node has two columns of its own colour, even when it has one digit.
TEST_F(StatusLineTest, NodeSpeedAndName) {
  struct Case {
    int node, localMode, errorCorrected;
    const char* start;
  };
  const Case cases[] = {
      {7, 0, 1, "7 (28800E) John Smith  "},
      {12, 0, 0, "12(28800) John Smith  "},
      {7, 1, 1, "7 (28800) John Smith  "},
      {3, 0, -1, "3 (28800E) John Smith  "},
  };
  for (const Case& c : cases) {
    Caller().node = static_cast<int16_t>(c.node);
    Caller().localMode = static_cast<int16_t>(c.localMode);
    Caller().errorCorrected = static_cast<int16_t>(c.errorCorrected);
    StatusLine();
    const std::string start = c.start;
    EXPECT_EQ(Row24().substr(0, start.size()), start);
    EXPECT_EQ(Attr(24, 2), 0x4E);
    EXPECT_EQ(Attr(24, 3), 0x70);
  }
}

// The name starts at column 12. Up to 21 letters it ends by column 32, and the door's name keeps
// column 33 even without a gap. One letter more, and the door's name moves to two columns after
// the end: 33 + 3 = 36.
TEST_F(StatusLineTest, ALongNamePushesTheDoorNameTwoColumnsOn) {
  Caller().fullName = "Bartholomew Featherstonehaugh-Smythe";  // ends at column 47
  StatusLine();
  EXPECT_EQ(Row24().substr(2, 47), "(28800E) Bartholomew Featherstonehaugh-Smythe  ");
  EXPECT_EQ(LocalScreen().Text(24, 50, 12), "Tandral V1.2");

  Caller().fullName = std::string(21, 'n');  // ends at column 32, before the centred column
  StatusLine();
  EXPECT_EQ(LocalScreen().Text(24, 32, 14), "nTandral V1.2 ");
  Caller().fullName = std::string(22, 'n');
  StatusLine();
  EXPECT_EQ(LocalScreen().Text(24, 33, 15), "n  Tandral V1.2");
}

// However long the speed and the name a board writes, the field stops where the door's name
// still fits before the minutes.
TEST_F(StatusLineTest, AVeryLongNameIsCutToItsField) {
  // The field ends at column 54: 11 columns before the name and 43 letters of it. Two blanks and
  // the 12 characters at 57 then end at 68, clear of the minutes.
  for (const size_t length : {81, 200, 5000}) {
    Caller().fullName = std::string(length, 'n');
    StatusLine();
    EXPECT_EQ(Row24(), Row({{1, "7 (28800E) " + std::string(43, 'n')},
                            {57, "Tandral V1.2"},
                            {71, " 10"},
                            {75, "09:50"}}))
        << length;
  }
  Caller().fullName = "John Smith";
  // An overlong speed uses up the same field: three columns and 51 digits reach 54, and nothing is
  // left for the name.
  Caller().connectSpeed = std::string(300, '9');
  StatusLine();
  EXPECT_EQ(
      Row24(),
      Row({{1, "7 (" + std::string(51, '9')}, {57, "Tandral V1.2"}, {71, " 10"}, {75, "09:50"}}));
}

TEST_F(StatusLineTest, MinutesTakeFourPlacesFromColumnSeventy) {
  // It is 10:00, minute 600. A start later than that belongs to the day before: 600 - 1040 + 1440
  // = 1000.
  Caller().callStartMinute = 1040;  // yesterday: 1000 minutes online
  Caller().minutesLeft = 1200;
  StatusLine();
  EXPECT_EQ(Caller().minutesOnline, 1000);
  // Six columns from 69 show the four places, 70 to 73, with a blank on either side; shorter
  // numbers stand to the right.
  EXPECT_EQ(LocalScreen().Text(24, 69, 6), " 1000 ");
  EXPECT_EQ(LocalScreen().Text(25, 69, 6), " 1200 ");

  Caller().callStartMinute = 1041;
  Caller().minutesLeft = 5;
  StatusLine();
  EXPECT_EQ(LocalScreen().Text(24, 69, 6), "  999 ");
  EXPECT_EQ(LocalScreen().Text(25, 69, 6), "    5 ");
}

TEST_F(StatusLineTest, ExitRequestBlinksForThePcboardFilesOnly) {
  Caller().exitRequest = "X";
  Program().boardTakesExitRequest = true;
  StatusLine();
  EXPECT_EQ(LocalScreen().At(24, 74).ch, 'X');
  // Black on white, 0x70, with the blink bit added.
  EXPECT_EQ(Attr(24, 74), 0xF0);
  // The request itself is still X; the flag alone takes it off the row.
  Program().boardTakesExitRequest = false;
  StatusLine();
  EXPECT_EQ(LocalScreen().At(24, 74).ch, ' ');
  EXPECT_EQ(Attr(24, 74), 0x70);
}

// One digit gets a blank before it and one more after it, longer numbers do not, and thousands get
// a comma. The texts after it move with the length.
TEST_F(StatusLineTest, SecondRowFields) {
  struct Case {
    int timesOn;
    const char* text;
  };
  const Case cases[] = {{5, "Times On= 5   Up:Dn="},      {0, "Times On= 0   Up:Dn="},
                        {42, "Times On=42  Up:Dn="},      {123, "Times On=123  Up:Dn="},
                        {1234, "Times On=1,234  Up:Dn="}, {12345, "Times On=12,345  Up:Dn="}};
  for (const Case& c : cases) {
    Caller().timesOn = static_cast<int16_t>(c.timesOn);
    StatusLine();
    const std::string text = c.text;
    EXPECT_EQ(LocalScreen().Text(25, 27, static_cast<int>(text.size())), text) << c.timesOn;
  }
  Caller().ansiEnabled = 0;
  Caller().securityLevel = 25000;
  Caller().uploads = 70000;
  Caller().downloads = 0;
  Caller().timesOn = 9;
  StatusLine();
  // Five digits of level end at column 26 and touch the next field at 27. Neither the level nor
  // the uploads get a comma. The leading letter is A without ANSI, G with it.
  const std::string start = "A (12-01-95)  Sec(0)=25000Times On= 9   Up:Dn=70000:0 ";
  EXPECT_EQ(Row25().substr(0, start.size()), start);
}

// The minutes left are still worked out, 60 - 15 = 45, and the help line mark is still cleared,
// though neither row is drawn.
TEST_F(StatusLineTest, WithTheLocalDisplayOffOnlyTheMinutesAreRecomputed) {
  Caller().localDisplay = 0;
  Caller().minutesDeducted = 15;
  Caller().helpLineShown = 1;
  StatusLine();
  EXPECT_EQ(Caller().minutesLeftNow, 45);
  EXPECT_EQ(Caller().helpLineShown, 0);
  EXPECT_EQ(Row24(), std::string(80, ' '));
  EXPECT_EQ(Row25(), std::string(80, ' '));
}

TEST_F(StatusLineTest, TheStatusLineFollowsTheClockWhileTheDoorWaits) {
  StatusLine();
  // The key comes after 65 seconds, so the minute changes while DoorInput waits. The row then
  // shows 59 and 10:01 without another call to StatusLine.
  link.Type("x", machine().Clock() + 65);
  DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0);
  EXPECT_EQ(LocalScreen().Text(25, 71, 9), " 59 10:01");
}

// The flags show as Y for -1 and N for 0. The codes \x18 to \x1b are the CP437 arrows up, down,
// right and left.
TEST_F(StatusLineTest, HelpLineForThePcboardFiles) {
  Program().boardTakesExitRequest = true;
  Caller().printerOn = -1;
  Caller().pageOn = 0;
  Caller().alarmOn = -1;
  HelpLine();
  EXPECT_EQ(Caller().helpLineShown, 1);
  EXPECT_EQ(Row24(),
            "7 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
            "\x1a = Level+   \x1b = Level- ");
  EXPECT_EQ(Row25(),
            "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  "
            "F10=Chat ");
  EXPECT_EQ(Attr(24, 1), 0x4E);
  EXPECT_EQ(Attr(24, 3), 0x70);
  EXPECT_EQ(Attr(25, 80), 0x70);
  EXPECT_EQ(LocalScreen().ScrollBottom(), 23);
  EXPECT_TRUE(link.state->sent.empty());
}

// Without the exit request there are no ALT keys on row 24, and the arrows get longer texts in
// their place. Row 25 is laid out the same for both.
TEST_F(StatusLineTest, HelpLineForOtherBoards) {
  Caller().node = 12;
  Caller().pageOn = -1;
  HelpLine();
  EXPECT_EQ(Row24(),
            "12 \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
            "\x1b = Subtract Level  ");
  EXPECT_EQ(Row25(),
            "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  "
            "F10=Chat ");
}

// The second call draws the status line with the deduction made in between: 60 - 20 = 40.
TEST_F(StatusLineTest, HelpLineTogglesBackToTheStatusLine) {
  HelpLine();
  Caller().minutesDeducted = 20;
  HelpLine();
  EXPECT_EQ(Caller().helpLineShown, 0);
  EXPECT_EQ(LocalScreen().Text(25, 60, 14), "HOME=Help   40");
}

TEST_F(StatusLineTest, HelpLineWithTheLocalDisplayOffDrawsNothing) {
  Caller().localDisplay = 0;
  HelpLine();
  // The mark changes even with nothing drawn, so the next call still counts as the second of the
  // pair.
  EXPECT_EQ(Caller().helpLineShown, 1);
  EXPECT_EQ(Row24(), std::string(80, ' '));
}

}  // namespace
