// File display paged and animated, where a picture is found, the Enter prompts, and the
// terminal detection.

#include "door/keys/file_display.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "door/screen/output.h"
#include "door/state/program_state.h"
#include "door/visit/exit.h"
#include "serial/serial.h"
#include "terminal_fixture.h"

namespace {

const std::string R = "\x1b[0m";
const std::string kCls = "\x1b[1;37;40m\x1b[2J\x1b[H";

std::string At(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TANDRAL_TEST_DATA) + "/display/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// What a paged line costs on the link.
std::string Sent(const std::string& line) {
  return line + std::string(1, '\0') + "\r\n";
}

int Occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class FileDisplayTest : public TerminalFixture {};

TEST_F(FileDisplayTest, PagesEveryTwentyOneLines) {
  WriteFile("long.txt", NumberedLines(50));
  link.Type("\r\r");
  DisplayFile("long.txt", 0, 1);
  EXPECT_EQ(Occurrences(sent(), "to Exit "), 2);
  const size_t first = sent().find("to Exit ");
  const size_t second = sent().find("to Exit ", first + 1);
  EXPECT_LT(sent().find(Sent("line 21")), first);
  EXPECT_GT(sent().find(Sent("line 22")), first);
  EXPECT_LT(sent().find(Sent("line 42")), second);
  EXPECT_GT(sent().find(Sent("line 43")), second);
  EXPECT_NE(sent().find(Sent("line 50")), std::string::npos);
  EXPECT_EQ(sent().substr(sent().size() - Sent("line 50").size()), Sent("line 50"));
  // Each page starts on a clear screen.
  EXPECT_EQ(Occurrences(sent(), kCls), 3);
  EXPECT_EQ(CallerScreen().Text(1, 1, 7), "line 43");
  EXPECT_EQ(local().Text(1, 1, 7), "line 43");
  EXPECT_EQ(local().Text(8, 1, 7), "line 50");
}

TEST_F(FileDisplayTest, EStopsTheDisplay) {
  for (const char* answer : {"E", "e"}) {
    sent().clear();
    WriteFile("long.txt", NumberedLines(50));
    link.Type(answer);
    DisplayFile("long.txt", 0, 1);
    EXPECT_EQ(Occurrences(sent(), "to Exit "), 1) << answer;
    EXPECT_NE(sent().find(Sent("line 21")), std::string::npos);
    EXPECT_EQ(sent().find("line 22"), std::string::npos);
  }
}

TEST_F(FileDisplayTest, PagedLinesKeepTheirBytes) {
  // A lone LF stays inside its line, a Ctrl-Z ends the file.
  WriteFile("pic.ans",
            "\x1b[1;33mone\r\ntwo\nhalf\r\nthree\x1a"
            "four\r\n");
  DisplayFile("pic.ans", 0, 1);
  EXPECT_EQ(sent(), kCls + Sent("\x1b[1;33mone") + Sent("two\nhalf") + Sent("three"));
  EXPECT_EQ(Caller().cursorRow, 4);
  EXPECT_EQ(Caller().cursorColumn, 1);
}

TEST_F(FileDisplayTest, AnimatedFileGoesInOnePiece) {
  struct Case {
    const char* move;
    bool animated;
  };
  const Case cases[] = {{"\x1b[A", true},   {"\x1b[B", true}, {"\x1b[C", true}, {"\x1b[D", true},
                        {"\x1b[s", true},   {"\x1b[S", true}, {"\x1b[a", true}, {"\x1b[3A", false},
                        {"\x1b[2J", false}, {"[A", false}};
  for (const Case& k : cases) {
    sent().clear();
    const std::vector<std::string> lines = {"first", "second", std::string("x") + k.move + "y",
                                            "last"};
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    WriteFile("anim.ans", content);
    DisplayFile("anim.ans", 0, 1);
    if (k.animated) {
      EXPECT_EQ(sent(), kCls + "firstsecondx" + k.move + "ylast" + std::string(1, '\0')) << k.move;
      EXPECT_EQ(Caller().cursorRow, 4);
    } else {
      std::string paged = kCls;
      for (const std::string& line : lines) paged += Sent(line);
      EXPECT_EQ(sent(), paged) << k.move;
    }
  }
}

TEST_F(FileDisplayTest, AnimatedPictureFixture) {
  const std::string picture = Fixture("spinner.ans");
  ASSERT_FALSE(picture.empty());
  WriteFile("spinner.ans", picture);
  DisplayFile("spinner.ans", 0, 1);
  std::string joined;
  for (size_t from = 0; from < picture.size();) {
    const size_t end = picture.find("\r\n", from);
    joined += picture.substr(from, end - from);
    from = end + 2;
  }
  EXPECT_EQ(sent(), kCls + joined + std::string(1, '\0'));
  EXPECT_EQ(CallerScreen().Text(2, 10, 5), "Ready");
}

TEST_F(FileDisplayTest, NameIsTrimmedAndFoundInAnyCase) {
  WriteFile("PIC.ANS", "hello\r\n");
  std::string name = "  pic.ans  ";
  DisplayFile(name, 0, 1);
  EXPECT_EQ(name, "pic.ans");
  EXPECT_EQ(sent(), kCls + Sent("hello"));
}

// The door's directory first, in any case, so a sysop's own copy wins; then each installed
// picture directory in order, in any case there too. A name with a directory stays there.
TEST_F(FileDisplayTest, APictureIsTakenFromTheDoorsDirectoryThenTheInstalledOnes) {
  const std::string first = (dir / "first").string();
  const std::string second = (dir / "second").string();
  std::filesystem::create_directories(first + "/art");
  std::filesystem::create_directories(second);
  Program().pictureDirectories = {first, second};
  WriteFile("table.ans", "the sysop's table\r\n");
  WriteFile(first + "/table.ans", "the stock table\r\n");
  WriteFile(first + "/intro.ans", "the stock intro\r\n");
  WriteFile(second + "/intro.ans", "a later intro\r\n");
  WriteFile(second + "/MENU.ANS", "the stock menu\r\n");
  WriteFile(first + "/art/score.ans", "not this one\r\n");
  struct Case {
    const char* name;
    std::string found;
  };
  const Case cases[] = {
      {"table.ans", "table.ans"},
      {"TABLE.ANS", "TABLE.ANS"},
      {"intro.ans", first + "/intro.ans"},
      {"menu.ans", second + "/MENU.ANS"},
      {"instr.ans", "instr.ans"},
      {"art/score.ans", "art/score.ans"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindPicture(c.name), c.found) << c.name;

  DisplayFile("intro.ans", 0, 1);
  EXPECT_EQ(sent(), kCls + Sent("the stock intro"));
  sent().clear();
  DisplayFile("table.ans", 0, 1);
  EXPECT_EQ(sent(), kCls + Sent("the sysop's table"));
}

TEST_F(FileDisplayTest, FileNotFound) {
  Caller().cursorRow = 5;
  const double start = machine().Clock();
  DisplayFile("missing.ans", 0, 1);
  EXPECT_EQ(sent(), "\r\n" + At(6, 32) + "\x1b[1;31;40mFile not found!" + R + "\a\r\n");
  EXPECT_NEAR(machine().Clock() - start, 36 / 18.2065, 0.002);
  EXPECT_THAT(ReadTestFile("HINJO.ERR"),
              ::testing::MatchesRegex("Hinjo: cannot open missing.ans: No such file or directory "
                                      "ON 12-21-1995 AT 10:00:0[0-9]\r\n"));
  std::filesystem::create_directory("folder.ans");
  DisplayFile("folder.ans", 0, 1);
  EXPECT_THAT(ReadTestFile("HINJO.ERR"),
              ::testing::HasSubstr("\r\nHinjo: cannot read folder.ans: Is a directory ON "));
}

TEST_F(FileDisplayTest, OtherModeDrawsOverTheScreen) {
  WriteFile("pic.ans", "hello\r\n");
  DisplayFile("pic.ans", 0, 0);
  EXPECT_EQ(sent(), At(1, 1) + R + Sent("hello"));
}

TEST_F(FileDisplayTest, PauseAtEnd) {
  WriteFile("pic.ans", "hello\r\n");
  link.Type("\r");
  DisplayFile("pic.ans", 1, 1);
  EXPECT_EQ(Occurrences(sent(), "Press ("), 1);
  EXPECT_EQ(link.state->incoming.size(), 0u);
}

class DetectTerminalTest : public FileDisplayTest {};

// A terminal that never answers waits as long as the RIP pause and two answer pauses (1, 2 and
// 2 pauses of 18 ticks); one that answers ends the wait with its answer.
constexpr double kSilentTerminalSeconds = 0.989 + 1.977 + 1.977;

TEST_F(DetectTerminalTest, AsksTwiceAndKeepsTheDropFilesAnswer) {
  struct Case {
    int before;
    double answerAt;  // fake-clock time of the terminal's answer; < 0: never
    const char* answer;
    int after;
    int requests;
    double endsAt;
  };
  const Case cases[] = {
      {0, 1.5, "\x1b[24;80R", -1, 1, 1.5},
      {0, 0.01, "\x1b[24;80R", -1, 1, 0.01},
      {0, 3.5, "\x1b[24;80R", -1, 2, 3.5},  // the first try went unanswered
      {0, -1, "", 0, 2, kSilentTerminalSeconds},
      {-1, -1, "", -1, 2, kSilentTerminalSeconds},
      // A RIP terminal's answer, read and dropped: its "[" is no ANSI answer.
      {0, 0.5, "RIPSCRIP015400[", 0, 2, kSilentTerminalSeconds},
      {0, 0.2, "RIPSCRIP015400\x1b[5;1R", -1, 1, 0.2},
      // An answer begun but never whole: ANSI, once the first try's wait is over.
      {0, 0.5, "\x1b[24;8", -1, 1, 0.989 + 1.977},
  };
  for (const Case& k : cases) {
    sent().clear();
    link.state->writes.clear();
    link.state->incoming.clear();
    Caller().ansiEnabled = static_cast<int16_t>(k.before);
    const double start = machine().Clock();
    if (k.answerAt >= 0) link.Type(k.answer, start + k.answerAt);
    DetectTerminal();
    EXPECT_EQ(Caller().ansiEnabled, k.after) << k.answer;
    // The same requests in the same order as ever: RIP, then one or two cursor-position ones.
    std::string expected = "\x1b[!";
    for (int i = 0; i < k.requests; ++i) expected += "\x1b[6n";
    EXPECT_EQ(sent(), expected) << k.answer;
    // Each try leaves in one write before its wait.
    const std::vector<std::string> writes = {"\x1b[!\x1b[6n", "\x1b[6n"};
    EXPECT_EQ(link.state->writes,
              std::vector<std::string>(writes.begin(), writes.begin() + k.requests))
        << k.answer;
    EXPECT_NEAR(machine().Clock() - start, k.endsAt, 0.002) << k.answer;
    EXPECT_EQ(link.state->incoming.size(), 0u);
    machine().Advance(10);
  }
}

TEST_F(DetectTerminalTest, AutoFindsWhatReachesTheCallersScreen) {
  const std::string probe = "\r\xc3\xa9\x1b[6n\r\x03\x1b[6n\r\xe4\xb8\x80\x1b[6n\r   \r";
  struct Case {
    const char* name;
    int16_t chosen;
    bool answers;              // the terminal answers the detection, at 1.5 s
    std::vector<int> columns;  // its answers to the probe, 50 ms later
    int16_t charset;
    std::string heartAndBlock;  // how "\x03\xdb" goes out after
  };
  const Case cases[] = {
      {"UTF-8 terminal", charset::kAuto, true, {2, 1, 3}, charset::kUtf8, "♥█"},
      {"UTF-8 terminal of narrow characters",
       charset::kAuto,
       true,
       {2, 1, 2},
       charset::kUtf8,
       "H█"},
      {"CP437 terminal behind a board decoding UTF-8",
       charset::kAuto,
       true,
       {2, 2, 2},
       charset::kUtf8,
       "\x03█"},
      {"CP437 screen", charset::kAuto, true, {3, 2, 4}, charset::kCp437, "\x03\xdb"},
      {"CP437 through a board that drops the low codes",
       charset::kAuto,
       true,
       {3, 1, 4},
       charset::kCp437,
       "H\xdb"},
      {"UTF-8, the last test unanswered", charset::kAuto, true, {2, 1}, charset::kUtf8, "♥█"},
      {"columns not understood", charset::kAuto, true, {1, 1, 1}, charset::kCp437, "\x03\xdb"},
      {"no answer to the probe", charset::kAuto, true, {}, charset::kCp437, "\x03\xdb"},
      {"no answer at all", charset::kAuto, false, {}, charset::kCp437, "\x03\xdb"},
      {"UTF-8 chosen", charset::kUtf8, true, {3, 2, 4}, charset::kUtf8, "♥█"},
      {"CP437 chosen", charset::kCp437, true, {2, 1, 3}, charset::kCp437, "\x03\xdb"},
  };
  for (const Case& k : cases) {
    SerialSetUtf8(k.chosen == charset::kUtf8);
    sent().clear();
    link.state->incoming.clear();
    Caller().callerCharset = k.chosen;
    const double start = machine().Clock();
    if (k.answers) link.Type("\x1b[24;80R", start + 1.5);
    const bool probed = k.chosen == charset::kAuto && k.answers;
    std::string answers;
    for (const int column : k.columns) answers += "\x1b[24;" + std::to_string(column) + "R";
    if (probed) link.Type(answers, start + 1.55);
    DetectTerminal();
    EXPECT_EQ(Caller().callerCharset, k.charset) << k.name;
    const std::string detection = k.answers ? "\x1b[!\x1b[6n" : "\x1b[!\x1b[6n\x1b[6n";
    EXPECT_EQ(sent(), probed ? detection + probe : detection) << k.name;
    // Three answers end the probe at once; fewer, after twice the detection's 1.5 s round trip.
    if (probed) {
      EXPECT_NEAR(machine().Clock() - start, k.columns.size() == 3 ? 1.55 : 4.5, 0.002) << k.name;
    }
    EXPECT_EQ(link.state->incoming.size(), 0u) << k.name;
    sent().clear();
    SerialWriteString("\x03\xdb");
    EXPECT_EQ(sent(), k.heartAndBlock) << k.name;
    machine().Advance(10);
  }
}

// A caller far away (a web terminal behind a slow link) answers every request a round trip late:
// the probe waits for twice the detection's round trip, at least its own two seconds, and a
// terminal that leaves the probe unanswered is not waited for longer than a silent one.
TEST_F(DetectTerminalTest, TheProbeWaitsForASlowLinksAnswers) {
  const std::string probe = "\r\xc3\xa9\x1b[6n\r\x03\x1b[6n\r\xe4\xb8\x80\x1b[6n\r   \r";
  struct Case {
    const char* name;
    double roundTrip;
    bool probeAnswered;
    int16_t charset;
    double endsAt;
  };
  const Case cases[] = {
      {"2.4 s away", 2.4, true, charset::kUtf8, 4.8},
      {"2.4 s away, the probe unanswered", 2.4, false, charset::kCp437, kSilentTerminalSeconds},
      {"1.2 s away", 1.2, true, charset::kUtf8, 2.4},
      {"1.2 s away, the probe unanswered", 1.2, false, charset::kCp437, 1.2 + 2.4},
      {"0.3 s away, the probe unanswered", 0.3, false, charset::kCp437, 0.3 + 2.0},
      {"2.8 s away, the probe answered too late", 2.8, true, charset::kCp437,
       kSilentTerminalSeconds},
      // Answered after the second request: the probe keeps its own two seconds.
      {"3.2 s away", 3.2, false, charset::kCp437, 3.2 + 2.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SerialSetUtf8(false);
    sent().clear();
    link.state->incoming.clear();
    Caller().callerCharset = charset::kAuto;
    const double start = machine().Clock();
    link.Type("\x1b[24;80R", start + k.roundTrip);
    if (k.probeAnswered) link.Type("\x1b[24;2R\x1b[24;1R\x1b[24;3R", start + 2 * k.roundTrip);
    DetectTerminal();
    EXPECT_EQ(Caller().callerCharset, k.charset);
    const std::string detection = k.roundTrip < 2.966 ? "\x1b[!\x1b[6n" : "\x1b[!\x1b[6n\x1b[6n";
    EXPECT_EQ(sent(), detection + probe);
    EXPECT_NEAR(machine().Clock() - start, k.endsAt, 0.002);
    machine().Advance(10);
    link.state->incoming.clear();
  }
}

// A key the sysop touched at the console neither shortens the waits for the caller's answers
// (a remote caller's ANSI and charset are found as without it) nor is taken by them.
TEST_F(DetectTerminalTest, AKeyAtTheConsoleCutsNoWaitForAnAnswerShort) {
  struct Case {
    const char* name;
    bool answers;  // the detection at 0.3 s, the probe 50 ms later
    int16_t ansi;
    int16_t charset;
    double endsAt;
  };
  const Case cases[] = {
      {"a UTF-8 terminal that answers", true, -1, charset::kUtf8, 0.35},
      {"a silent terminal", false, 0, charset::kCp437, kSilentTerminalSeconds},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SerialSetUtf8(false);
    link.state->incoming.clear();
    Caller().ansiEnabled = 0;
    Caller().callerCharset = charset::kAuto;
    machine().AddKey('k');
    const double start = machine().Clock();
    if (k.answers) {
      link.Type("\x1b[24;80R", start + 0.3);
      link.Type("\x1b[24;2R\x1b[24;1R\x1b[24;3R", start + 0.35);
    }
    DetectTerminal();
    EXPECT_EQ(Caller().ansiEnabled, k.ansi);
    EXPECT_EQ(Caller().callerCharset, k.charset);
    EXPECT_NEAR(machine().Clock() - start, k.endsAt, 0.002);
    EXPECT_EQ(machine().ReadKey(), 'k');
    machine().Advance(10);
  }
}

// A caller who goes while the detection or the probe waits for an answer ends the visit there,
// as a lost carrier: the board's hang-up signal or the link's own hang-up alike.
TEST_F(DetectTerminalTest, ACallerWhoGoesDuringTheWaitForAnAnswerEndsTheVisitThere) {
  struct Case {
    const char* name;
    bool signal;
    bool answers;  // at 1.5 s, and then the probe of `auto` waits
  };
  const Case cases[] = {
      {"a silent terminal, the signal", true, false},
      {"a silent terminal, the link", false, false},
      {"the probe, the signal", true, true},
      {"the probe, the link", false, true},
  };
  Caller().localDisplay = -1;
  Caller().dropFileKind = 5;  // CHAIN.TXT: an ending writes nothing back
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program().carrierIgnored = false;
    Caller().callerCharset = charset::kAuto;
    link.state->incoming.clear();
    int irq = 0;
    SerialOpen(1, irq, 0, 0, 0, 3, 0);
    const double start = machine().Clock();
    if (k.answers) link.Type("\x1b[24;80R", start + 1.5);
    const double goneAt = start + (k.answers ? 2.5 : 0.5);
    if (k.signal) {
      machine().SignalHangup(goneAt);
    } else {
      machine().HangUpLink(goneAt);
    }
    EXPECT_EQ(RunDoorProgram([] { DetectTerminal(); }), 0);
    EXPECT_NEAR(machine().Clock(), goneAt, 0.002);
    EXPECT_EQ(machine().Console().Screen().Text(10, 20, 16), "Carrier lost ...");
    machine().SignalHangup(1e9);
    machine().HangUpLink(1e9);
    machine().Advance(10);
  }
}

TEST_F(DetectTerminalTest, LocalModeSendsNothing) {
  Caller().localMode = 1;
  Caller().ansiEnabled = 0;
  DetectTerminal();
  EXPECT_EQ(Caller().ansiEnabled, -1);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(machine().Clock(), 0);
}

TEST_F(FileDisplayTest, FileExists) {
  WriteFile("here.txt", "x");
  WriteFile("UPPER.TXT", "x");
  std::filesystem::create_directory("folder");
  struct Case {
    const char* name;
    int expected;
  };
  const Case cases[] = {{"here.txt", -1}, {"upper.txt", -1}, {"missing.txt", 0},
                        {"", 0},          {"folder", 0},     {"nodir/here.txt", 0}};
  for (const Case& k : cases) EXPECT_EQ(FileExists(k.name), k.expected) << k.name;
}

}  // namespace
