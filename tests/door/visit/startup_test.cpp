// Start-up: command lines, configurations, the drop file's format, the link and the endings.

#include "door/visit/startup.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door/dropfiles/drop_formats.h"
#include "door/visit/exit.h"
#include "door_fixture.h"
#include "platform/errors.h"
#include "serial/serial.h"

namespace {

using ::testing::HasSubstr;

// Drives the door's start-up from a command line to the visit or ending it leads to. Part of the
// tests call the parsing functions directly; the others write a configuration and a drop file into
// the test's directory, run DoorStartup under the trap and look at what is left: the caller's
// record, the lines kept for the game, the link's counters, the local screen and HINJO.ERR. Tests
// that run the start-up more than once share one machine, link and log, so they reset the record
// or remove the log where an earlier run's leftovers would blur the result.
class StartupTest : public DoorFixture {
 protected:
  // Runs the start-up inside the trap, so a failure thrown below becomes a report and a return
  // value instead of leaving the test. A refused visit returns 0 just as a good one does, so the
  // result alone proves little and the tests go on to check the log, the screen or the record.
  int Run(const std::vector<std::string>& arguments) {
    return RunDoorProgram([&] { DoorStartup(arguments); });
  }
  // Cuts the log at each CR LF and drops the pair, so "a\r\nb\r\n" gives "a" and "b". Text after
  // the last pair is not returned, so an unfinished line would be missing from the count.
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string log = ReadFile("HINJO.ERR");
    // The end is found in the condition, before the body uses it; stepping on by 2 skips both the
    // CR and the LF, and a search that finds nothing ends the loop.
    for (size_t from = 0, end; (end = log.find("\r\n", from)) != std::string::npos;
         from = end + 2) {
      lines.push_back(log.substr(from, end - from));
    }
    return lines;
  }
  // Joins the 25 rows with a line feed after each one, so a searched text has to stand within a
  // single row and cannot match across the edge of two.
  std::string LocalScreen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += LocalRow(row) + "\n";
    return all;
  }
};

// One command line and what the parser should make of it. The tables fill it by position, so the
// order of the fields matters: two flags, then the IRQ, then the port before the character set.
struct CommandLineCase {
  std::vector<std::string> arguments;
  std::string configPath;
  bool local;
  bool fossil;
  int irq;
  std::string port;
  std::string charset;
};

TEST_F(StartupTest, CommandLineOptions) {
  // Gives the *%IRQ% case something to expand: the option then yields 7, where an unset variable
  // would leave no number to check.
  machine().SetEnvironment("IRQ", "7");
  // The order of options counts in places. "/5" before "/fd" sets IRQ 5, while "/5" after it
  // leaves 0; of two --port options the last one wins. A lone LOCAL is taken both as the
  // configuration's path and as the option, and no arguments at all give an empty path.
  const CommandLineCase cases[] = {
      {{"DOOR.CFG", "LOCAL"}, "DOOR.CFG", true, false, 0, "", ""},
      {{"door.cfg", "/fd", "/5"}, "door.cfg", false, true, 0, "", ""},
      {{"door.cfg", "/5", "/fd"}, "door.cfg", false, true, 5, "", ""},
      {{"DOOR.CFG", "*%IRQ%"}, "DOOR.CFG", false, false, 7, "", ""},
      {{"  door.cfg", "local"}, "door.cfg", true, false, 0, "", ""},
      // A path is never mistaken for an option.
      {{"/usr/local/bbs/tandral.cfg"}, "/usr/local/bbs/tandral.cfg", false, false, 0, "", ""},
      {{"/fdoors/tandral.cfg"}, "/fdoors/tandral.cfg", false, false, 0, "", ""},
      {{"LOCAL"}, "LOCAL", true, false, 0, "", ""},
      {{}, "", false, false, 0, "", ""},
      // The link and the character set keep their case and are never read as the other
      // options: a device path holds a slash, a name may hold LOCAL or FD.
      {{"door.cfg", "--port=/dev/ttyUSB0"}, "door.cfg", false, false, 0, "/dev/ttyUSB0", ""},
      {{"door.cfg", "--port=/FD/LOCAL*"}, "door.cfg", false, false, 0, "/FD/LOCAL*", ""},
      {{"a.cfg", "--port=fd:5", "--charset=utf-8"}, "a.cfg", false, false, 0, "fd:5", "utf-8"},
      {{"door.cfg", "/4", "--PORT=telnet:3", "/FD"}, "door.cfg", false, true, 4, "telnet:3", ""},
      {{"door.cfg", "--charset=AUTO", "LOCAL"}, "door.cfg", true, false, 0, "", "AUTO"},
      {{"door.cfg --port=stdio /5"}, "door.cfg", false, false, 5, "stdio", ""},
      {{"--port=stdio", "door.cfg"}, "door.cfg", false, false, 0, "stdio", ""},
      {{"door.cfg", "--port=fd:5", "--port=fd:6"}, "door.cfg", false, false, 0, "fd:6", ""},
      // Only a whole word is the option.
      {{"door.cfg", "x--port=fd:5"}, "door.cfg", false, false, 0, "", ""},
  };
  for (const CommandLineCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.configPath, c.configPath);
    EXPECT_EQ(line.local, c.local) << c.configPath;
    EXPECT_EQ(line.fossil, c.fossil) << c.configPath;
    EXPECT_EQ(line.irq, c.irq) << c.configPath;
    EXPECT_EQ(line.port, c.port) << c.configPath;
    EXPECT_EQ(line.charset, c.charset) << c.configPath;
  }
}

// Each argument arrives whole: a path may hold blanks. Only one argument that DOS would have
// joined (a whole command tail as one argument) is taken word by word.
TEST_F(StartupTest, ArgumentsArriveWholeUnlessDosWouldHaveJoinedThem) {
  // These two files exist, while "missing door.cfg" and "nowhere.cfg" from the table do not, so
  // the splitting is checked both with and without a file behind the name.
  WriteFile("my door.cfg", "");
  WriteFile("tandral.cfg", "");
  machine().SetEnvironment("IRQ", "7");
  // An option word decides in the cases without a file: "missing door.cfg" holds none and stays
  // one path, while "nowhere.cfg local" is split into a path and LOCAL. A later argument such as
  // "LOCAL /FD" is split as well and sets both flags.
  const CommandLineCase cases[] = {
      {{"my door.cfg"}, "my door.cfg", false, false, 0, "", ""},
      {{"my door.cfg", "LOCAL"}, "my door.cfg", true, false, 0, "", ""},
      {{"/bbs/my door.cfg", "/FD"}, "/bbs/my door.cfg", false, true, 0, "", ""},
      {{"--port=stdio", "my door.cfg"}, "my door.cfg", false, false, 0, "stdio", ""},
      {{"missing door.cfg"}, "missing door.cfg", false, false, 0, "", ""},
      // A board that hands over the command tail as one argument.
      {{"tandral.cfg LOCAL"}, "tandral.cfg", true, false, 0, "", ""},
      {{"tandral.cfg /fd *%IRQ%"}, "tandral.cfg", false, true, 7, "", ""},
      {{"my door.cfg --port=fd:3 /5"}, "my door.cfg", false, false, 5, "fd:3", ""},
      {{"nowhere.cfg local"}, "nowhere.cfg", true, false, 0, "", ""},
      {{"tandral.cfg", "LOCAL /FD"}, "tandral.cfg", true, true, 0, "", ""},
  };
  for (const CommandLineCase& c : cases) {
    // The character set is not compared in this loop, so a value put in that column here would go
    // unchecked.
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.configPath, c.configPath) << c.arguments.front();
    EXPECT_EQ(line.local, c.local) << c.arguments.front();
    EXPECT_EQ(line.fossil, c.fossil) << c.arguments.front();
    EXPECT_EQ(line.irq, c.irq) << c.arguments.front();
    EXPECT_EQ(line.port, c.port) << c.arguments.front();
  }
}

// Follows a path with a blank through a whole run, not just the parser. The first four lines of
// the configuration belong to the door, so the fifth, "4", is what remains for the game; the
// caller's name comes from the tenth line of DOOR.SYS.
TEST_F(StartupTest, AConfigurationPathWithABlankIsRead) {
  WriteFile("DOOR.SYS", Lines({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "Ada"}));
  WriteFile("my door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper", "4"}));
  EXPECT_EQ(Run({"my door.cfg"}), 0);
  EXPECT_EQ(Caller().fullName, "Ada");
  EXPECT_EQ(Caller().configPath, "my door.cfg");
  EXPECT_EQ(ConfigRemainder(), "4\r\n");
}

// The second argument is the environment's value, with a null pointer for a variable that is not
// set. The command line goes before it, and with neither the name is empty. Standard I/O is
// recognised in either case, but by the whole name: a device path ending in "stdio" is not it.
TEST_F(StartupTest, TheLinkBeforeTheMachineExists) {
  EXPECT_EQ(CallerLinkName({"door.cfg", "--port=fd:4"}, "stdio"), "fd:4");
  EXPECT_EQ(CallerLinkName({"door.cfg"}, "stdio"), "stdio");
  EXPECT_EQ(CallerLinkName({"door.cfg"}, nullptr), "");
  EXPECT_TRUE(LinkIsStandardIo("stdio"));
  EXPECT_TRUE(LinkIsStandardIo("STDIO"));
  EXPECT_FALSE(LinkIsStandardIo("/dev/stdio"));
}

// Token names match in either case and the text around them is kept as typed. A token is replaced
// at its first place only, so the second %PCBNODE% stays in the path, and one whose variable is
// not set becomes nothing, which leaves "/a//door.sys".
TEST_F(StartupTest, TokensInTheDropFilePathKeepTheRestOfItsCase) {
  machine().SetEnvironment("PCBDRIVE", "C:");
  machine().SetEnvironment("PCBDIR", "/bbs/Node");
  machine().SetEnvironment("PCBNODE", "3");
  EXPECT_EQ(ExpandDropFilePath("%pcbdrive%%pcbdir%/PCBOARD.SYS"), "C:/bbs/Node/PCBOARD.SYS");
  EXPECT_EQ(ExpandDropFilePath("/bbs/node%PCBNODE%/door.sys"), "/bbs/node3/door.sys");
  EXPECT_EQ(ExpandDropFilePath("/a/%PCBNODE%/%PCBNODE%/door.sys"), "/a/3/%PCBNODE%/door.sys");
  EXPECT_EQ(ExpandDropFilePath("/a/%WCNODEID%/door.sys"), "/a//door.sys");
}

// LOCAL fills the record with fixed values and takes the date and time from the machine's clock:
// 10:00 is minute 10 * 60 = 600. The link stays unopened and no lines are left for the game. Flags
// that are on hold -1 here, except localMode, which holds 1, so comparing them all with 1 would
// fail.
TEST_F(StartupTest, LocalVisitFillsTheRecordWithoutReadingAnyFile) {
  EXPECT_EQ(Run({"DOOR.CFG", "LOCAL"}), 0);
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.fullName, "SysOp");
  EXPECT_EQ(c.firstName, "SysOp");
  EXPECT_EQ(c.bbsName, "Local");
  EXPECT_EQ(c.minutesLeft, 999);
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.localMode, 1);
  EXPECT_EQ(c.localDisplay, -1);
  EXPECT_EQ(c.ansiEnabled, -1);
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  EXPECT_EQ(c.portSpeed, "LOCAL");
  EXPECT_EQ(c.dropFileKind, 0);
  EXPECT_EQ(c.lastCallDate, "122195");
  EXPECT_EQ(c.callStartClock, "10:00");
  EXPECT_EQ(c.callStartMinute, 600);
  EXPECT_EQ(link.state->opens, 0);
  EXPECT_TRUE(ConfigRemainder().empty());
}

TEST_F(StartupTest, NoConfigurationPathShowsTheBannerAndEnds) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_THAT(LocalRow(20), HasSubstr("No Configuration file has been specified!"));
  // The offset counts from 0, so 19 means the text starts in column 20.
  EXPECT_EQ(LocalRow(20).find("No Configuration"), 19U);
  EXPECT_TRUE(link.state->sent.empty());
}

// The drop file's format is chosen by its name, before the file is looked for: no EXITINFO.BBS is
// written here, yet the ending is the list of known names and not a "File not found". This ending
// leaves no log.
TEST_F(StartupTest, UnknownDropFileNameGivesTheConfigurationError) {
  WriteFile("door.cfg", Lines({"/bbs/EXITINFO.BBS", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  const std::string screen = LocalScreen();
  EXPECT_THAT(screen, HasSubstr("Configuration error!  You must specify the path to one of the "
                                "following:"));
  EXPECT_THAT(
      screen,
      HasSubstr("USERS.SYS, PCBOARD.SYS, DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, USERINFO.DAT,"));
  EXPECT_THAT(screen, HasSubstr("DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS or TRIBBS.SYS"));
  EXPECT_FALSE(std::filesystem::exists("HINJO.ERR"));
}

TEST_F(StartupTest, MissingDropFileIsLoggedWithTheReadersLocation) {
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_THAT(LocalScreen(), HasSubstr("File not found"));
  // The pattern has to match the whole log, so it also proves that there are exactly two lines:
  // the error with its number, then the detail with the path and the reason. The last digit of the
  // seconds is left open because the clock may move on during the run.
  EXPECT_THAT(ReadFile("HINJO.ERR"),
              ::testing::MatchesRegex("Hinjo: ERROR #  53  in Line 30  ON 12-21-1995 AT "
                                      "10:00:0[0-9]\r\nHinjo: cannot open .*/DOOR.SYS: No "
                                      "such file or directory ON 12-21-1995 AT 10:00:0[0-9]\r\n"));
}

TEST_F(StartupTest, MissingOrShortConfigurationGoesToTheErrorReporter) {
  EXPECT_EQ(Run({"nothere.cfg"}), 0);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  53  in Line 0 "));
  std::filesystem::remove("HINJO.ERR");
  WriteFile("short.cfg", Lines({"/bbs/DOOR.SYS", "Board", "Grace"}));
  EXPECT_EQ(Run({"short.cfg"}), 0);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  62  in Line 0 "));
}

// A configuration the door cannot read or that is too short: the log's second line says which
// file and why.
TEST_F(StartupTest, AnUnusableConfigurationIsNamed) {
  // A directory under the configuration's name gives a path that exists but cannot be read as a
  // file, which brings out error 70 and the advice without depending on the permissions of the
  // user who runs the test.
  std::filesystem::create_directory("folder.cfg");
  std::filesystem::create_directories("nodes/node1.cfg");
  WriteFile("short.cfg", Lines({"/bbs/DOOR.SYS", "Board"}));
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    const char* path;
    const char* first;
    const char* second;
    std::string handedOver;  // the folder the advice names; empty for no advice
  };
  const Case cases[] = {
      {"nothere.cfg", "ERROR #  53  in Line 0 ",
       "Hinjo: cannot open nothere.cfg: No such file or directory ON ", ""},
      {"folder.cfg", "ERROR #  70  in Line 0 ",
       "Hinjo: cannot read folder.cfg: Is a directory; as root run: chown -R ", here},
      // A configuration beside the door's directory: the advice names the folder it lies in.
      {"nodes/node1.cfg", "ERROR #  70  in Line 0 ",
       "Hinjo: cannot read nodes/node1.cfg: Is a directory; as root run: chown -R ",
       here + "/nodes"},
      {"short.cfg", "ERROR #  62  in Line 0 ",
       "Hinjo: cannot read short.cfg: it has 2 lines, the door's first four are needed ON ", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("HINJO.ERR");
    EXPECT_EQ(Run({c.path}), 0);
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 2u) << c.path;
    EXPECT_THAT(log[0], HasSubstr(c.first));
    EXPECT_THAT(log[1], ::testing::StartsWith(c.second));
    // The folder must stand right between ": " and " ON ", so it is compared to its end: for
    // nodes/node1.cfg the advice has to name the nodes folder, and the directory above it would
    // not match.
    if (!c.handedOver.empty()) {
      EXPECT_THAT(log[1], HasSubstr(": " + c.handedOver + " ON "));
    }
    EXPECT_THAT(LocalRow(22), HasSubstr(c.path));
  }
}

// Neither a name nor an alias: both screens are told, the log names the drop file, and the
// board's file is left as it was.
TEST_F(StartupTest, ACallerWithNeitherNameNorAliasIsRefused) {
  const std::string drop =
      Lines({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", " ", "London"});
  WriteFile("DOOR.SYS", drop);
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_THAT(link.state->sent, HasSubstr("no name for you"));
  EXPECT_THAT(LocalScreen(), HasSubstr("no name for you"));
  const std::vector<std::string> log = LogLines();
  // A refusal writes one line of its own, with the notice straight after "Hinjo: ", and not the
  // pair of an ERROR line and its detail.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log[0], HasSubstr("Hinjo: no caller's name in " + dir.string() + "/DOOR.SYS"));
  EXPECT_EQ(ReadFile("DOOR.SYS"), drop);
}

// The start-up's own endings pause on their message; a caller who goes meanwhile ends the pause
// at once but not the ending's way out: no lost carrier's notice and exit, nothing written back,
// the log as it would be.
TEST_F(StartupTest, AStartUpEndingStaysItsOwnWhenTheCallerGoesDuringItsPause) {
  const std::string nameless =
      Lines({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", " ", "London"});
  WriteFile("DOOR.SYS", nameless);
  WriteFile("named.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  WriteFile("unknown.cfg", Lines({"/bbs/EXITINFO.BBS", "Board", "Grace", "Hopper"}));
  WriteFile("missing.cfg", Lines({dir.string() + "/nothere/DOOR.SYS", "Board", "Grace", "Hopper"}));
  struct Case {
    std::vector<std::string> arguments;
    const char* shown;   // on the local screen
    const char* logged;  // in HINJO.ERR; empty: no log
  };
  // Each case reaches a different ending: no configuration, an unknown drop file name, a drop file
  // in a folder that does not exist, and a caller without a name. The first two log nothing.
  const Case cases[] = {
      {{}, "No Configuration file has been specified!", ""},
      {{"unknown.cfg"}, "Configuration error!", ""},
      {{"missing.cfg"}, "File not found  Aborting", "ERROR #  53  in Line 30 "},
      {{"named.cfg"}, "no name for you", "no caller's name in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::filesystem::remove("HINJO.ERR");
    // The loop runs on one program state, so the flag is put back for each case and the hangup
    // below meets the same conditions every time.
    Program().carrierIgnored = false;
    const double start = machine().Clock();
    machine().SignalHangup(start + 0.5);
    EXPECT_EQ(Run(c.arguments), 0);
    // The run must last as long as the caller stayed, half a second. A pause that was skipped
    // would end sooner, and one that did not notice the hangup would end later.
    EXPECT_NEAR(machine().Clock() - start, 0.5, 0.01);
    const std::string screen = LocalScreen();
    EXPECT_THAT(screen, HasSubstr(c.shown));
    EXPECT_THAT(screen, ::testing::Not(HasSubstr("Carrier lost")));
    if (*c.logged == '\0') {
      EXPECT_FALSE(std::filesystem::exists("HINJO.ERR"));
    } else {
      EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr(c.logged));
    }
    EXPECT_EQ(ReadFile("DOOR.SYS"), nameless);
    // Moves the hangup far beyond the clock, so the one from this case is not still pending when
    // the next case starts.
    machine().SignalHangup(1e9);
  }
}

// A full remote visit. The configuration says door.sys while the file is DOOR.SYS, so the name is
// found whatever its case; the board's name loses its outer blanks and the sysop's name is joined
// from lines three and four. Lines five to nine are handed to the game untouched.
TEST_F(StartupTest, DoorSysVisitOpensTheLinkAndHandsOverTheGameItems) {
  WriteFile("DOOR.SYS", Lines({"COM2:", "2400", "8", "4", "19200", "Y", "N", "N", "N",
                               "Ada Lovelace", "London"}));
  WriteFile("door.cfg", Lines({dir.string() + "/door.sys", " The Card Table ", "Grace", "Hopper",
                               "0", "a.ans", "a.txt", "2", "1"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.bbsName, "The Card Table");
  EXPECT_EQ(c.sysopName, "Grace Hopper");
  EXPECT_EQ(c.fullName, "Ada Lovelace");
  EXPECT_EQ(c.firstName, "Ada");
  EXPECT_EQ(c.localMode, 0);
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(link.state->opens, 1);
  EXPECT_EQ(ConfigRemainder(), "0\r\na.ans\r\na.txt\r\n2\r\n1\r\n");
  EXPECT_FALSE(VisitTakesExitRequest());
}

// A comma cuts a path and moves the settings after it: the visit goes on as it always read
// them, and the sysop is told which line did it, on the console and in HINJO.ERR.
TEST_F(StartupTest, ALineWithACommaInItsPathIsNamed) {
  WriteFile("DOOR.SYS", Lines({"COM2:", "2400", "8", "4", "19200", "Y", "N", "N", "N",
                               "Ada Lovelace", "London"}));
  WriteFile("door.cfg", Lines({dir.string() + "/door.sys", "Board", "Grace", "Hopper", "0",
                               "/bbs/a,b/a.ans", "a.txt", "1", "1"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_EQ(ConfigRemainder(), "0\r\n/bbs/a,b/a.ans\r\na.txt\r\n1\r\n1\r\n");
  const std::string notice = CrowdedPathNotice("door.cfg", 6);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0].find("Hinjo: " + notice + " ON "), 0u) << LogLines()[0];
  // The screen's rows are joined with line feeds, so this also requires the notice to fit on one
  // row.
  EXPECT_THAT(LocalScreen(), HasSubstr(notice));
}

TEST_F(StartupTest, APcboardVisitTakesTheSysopsExitRequest) {
  // Puts copies of the board's three files side by side in the test's directory, so the run works
  // on the copies and leaves the test data as it is.
  for (const char* name : {"PCBOARD.SYS", "PCBOARD.DAT", "USERS"}) {
    WriteFile(name, ReadFile(std::string(TANDRAL_TEST_DATA) + "/drop/" + name));
  }
  WriteFile("door.cfg", Lines({dir.string() + "/PCBOARD.SYS", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_EQ(Caller().dropFileKind, dropkind::kPcboardSys);
  EXPECT_TRUE(VisitTakesExitRequest());
}

// COM0 in the drop file means a local visit, and the link is not opened. Once HINJO_PORT names a
// link, the same files make a remote visit, though the connect speed still reads LOCAL.
TEST_F(StartupTest, ComZeroIsLocalUnlessTheBoardNamesTheLink) {
  WriteFile("DOOR.SYS", Lines({"COM0:", "0", "8", "1", "0", "Y", "N", "N", "N", "Ada"}));
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_EQ(Caller().localMode, 1);
  EXPECT_EQ(link.state->opens, 0);

  // Both runs write to the same record, so it is emptied first; otherwise values from the local
  // run could pass for results of the second. The link's counter is not reset, and its 1 below is
  // the second run's opening.
  Caller() = CallerRecord{};
  machine().SetEnvironment("HINJO_PORT", "stdio");
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_EQ(Caller().localMode, 0);
  EXPECT_EQ(Caller().connectSpeed, "LOCAL");
  EXPECT_EQ(link.state->opens, 1);
}

TEST_F(StartupTest, TheCommandLineNamesTheLinkBeforeTheEnvironment) {
  WriteFile("DOOR.SYS", Lines({"COM0:", "0", "8", "1", "0", "Y", "N", "N", "N", "Ada"}));
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg", "--port=stdio"}), 0);
  EXPECT_EQ(Caller().localMode, 0);
  EXPECT_EQ(link.state->opens, 1);

  Caller() = CallerRecord{};
  machine().SetEnvironment("HINJO_PORT", "stdio");
  // LOCAL overrules both names for the link, the one on the command line and the one in the
  // environment.
  EXPECT_EQ(Run({"door.cfg", "--port=fd:7", "LOCAL"}), 0);
  EXPECT_EQ(Caller().localMode, 1);
}

// A first line of 2 with -1 below it gives "stdio" as the link. HINJO_PORT replaces that, and
// --port replaces HINJO_PORT, which is still set in the last run. The node, 3, comes from the
// eleventh line.
TEST_F(StartupTest, ADoor32SysNamesTheLinkUnlessTheCommandLineOrTheEnvironmentDoes) {
  WriteFile("door32.sys", Lines({"2", "-1", "115200", "ENiGMA", "7", "Ada Lovelace", "Countess",
                                 "50", "45", "1", "3"}));
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR32.SYS", "Board", "Grace", "Hopper", "0",
                               "a.ans", "a.txt", "2", "1"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.fullName, "Ada Lovelace");
  EXPECT_EQ(c.firstName, "Ada");
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.localMode, 0);
  EXPECT_EQ(SerialLinkName(), "stdio");
  EXPECT_EQ(link.state->opens, 1);
  EXPECT_EQ(ConfigRemainder(), "0\r\na.ans\r\na.txt\r\n2\r\n1\r\n");

  Caller() = CallerRecord{};
  machine().SetEnvironment("HINJO_PORT", "fd:9");
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_EQ(SerialLinkName(), "");  // the environment's link
  EXPECT_EQ(Caller().localMode, 0);

  Caller() = CallerRecord{};
  EXPECT_EQ(Run({"door.cfg", "--port=fd:7"}), 0);
  EXPECT_EQ(SerialLinkName(), "fd:7");
  // The name fd:7 is still set after the last run, so it is cleared here and not left for whatever
  // runs next in the process.
  SerialSetLinkName("");
}

// The first line, 0, makes the visit local, even though the second names COM1.
TEST_F(StartupTest, ADoor32SysOfALocalVisitOpensNoLink) {
  WriteFile("DOOR32.SYS",
            Lines({"0", "COM1", "0", "Board", "1", "Ada Lovelace", "Ada", "50", "45", "1", "1"}));
  WriteFile("door.cfg", Lines({dir.string() + "/door32.sys", "Board", "Grace", "Hopper"}));
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_EQ(Caller().localMode, 1);
  EXPECT_EQ(Caller().connectSpeed, "LOCAL");
  EXPECT_EQ(link.state->opens, 0);
}

// What the program must know before the machine exists: whether the caller is on standard I/O.
TEST_F(StartupTest, TheLinkADoor32SysGivesBeforeTheMachineExists) {
  // The configurations name the drop file through %PCBDIR%, so a case can change which folder is
  // searched by changing one variable. The file is written in lower case and asked for in upper
  // case.
  std::filesystem::create_directory("node1");
  WriteFile("node1/door32.sys", Lines({"2", "-1", "38400", "B", "1", "A", "A", "1", "1", "1"}));
  WriteFile("door.cfg", Lines({"%PCBDIR%/DOOR32.SYS", "Board", "Grace", "Hopper"}));
  WriteFile("doorsys.cfg", Lines({"%PCBDIR%/DOOR.SYS", "Board", "Grace", "Hopper"}));
  WriteFile("node1/DOOR.SYS", Lines({"COM0:", "0"}));
  // Larger than any drop file: not read, as the drop file's reader would refuse it.
  std::filesystem::create_directory("huge");
  // The last line alone is 64 * 1024 characters, so the file passes that size although its first
  // lines are the same as those in node1. An empty link in the "huge" case therefore comes from
  // the size.
  WriteFile("huge/door32.sys", Lines({"2", "-1", "38400", "B", "1", "A", "A", "1", "1", "1",
                                      std::string(64 * 1024, 'x')}));
  WriteFile("nodrop.cfg", Lines({"/nowhere/DOOR32.SYS", "Board", "Grace", "Hopper"}));
  struct Case {
    std::vector<std::string> arguments;
    std::string hinjoPort;
    std::string pcbdir;
    std::string link;
  };
  // The order of precedence is LOCAL, --port, HINJO_PORT, then the DOOR32.SYS. A DOOR.SYS gives no
  // link here, and a missing configuration or drop file gives an empty name instead of a failure,
  // as the start-up proper reports those later.
  const Case cases[] = {
      {{"door.cfg"}, "", "node1", "stdio"},
      {{"door.cfg", "LOCAL"}, "", "node1", ""},
      // A local visit keeps standard I/O for the console, whatever names a link.
      {{"door.cfg", "LOCAL"}, "stdio", "node1", ""},
      {{"door.cfg", "--port=stdio", "LOCAL"}, "", "node1", ""},
      {{"door.cfg LOCAL"}, "stdio", "node1", ""},
      {{"door.cfg"}, "", "elsewhere", ""},
      {{"door.cfg"}, "", "huge", ""},
      {{"door.cfg"}, "telnet:5", "node1", "telnet:5"},
      {{"door.cfg", "--port=fd:4"}, "stdio", "node1", "fd:4"},
      {{"doorsys.cfg"}, "", "node1", ""},
      {{"nodrop.cfg"}, "", "node1", ""},
      {{"nothere.cfg"}, "", "node1", ""},
      {{}, "", "node1", ""},
  };
  for (const Case& k : cases) {
    // Stands in for the environment, which has to be readable before there is a machine. Other
    // variables come back empty, as if not set; the explicit std::string() keeps both returns at
    // the one type a lambda may deduce.
    const auto environment = [&k](std::string_view name) {
      if (name == "HINJO_PORT") return k.hinjoPort;
      return name == "PCBDIR" ? k.pcbdir : std::string();
    };
    EXPECT_EQ(LinkBeforeStartup(k.arguments, environment), k.link)
        << (k.arguments.empty() ? "" : k.arguments[0]) << " " << k.hinjoPort << " " << k.pcbdir;
  }
}

TEST_F(StartupTest, TheCallersCharacterSet) {
  struct Case {
    std::string option;
    std::string environment;
    int16_t chosen;
  };
  // A recognised option wins over the environment, and an unknown one is passed over: with ebcdic
  // on the command line and utf-8 in the environment the result is UTF-8. If neither gives a known
  // name the choice is CP437. Case does not matter, and UTF8 is read like UTF-8.
  const Case cases[] = {
      {"", "", charset::kCp437},
      {"", "utf-8", charset::kUtf8},
      {"", "UTF8", charset::kUtf8},
      {"", "auto", charset::kAuto},
      {"", "latin1", charset::kCp437},
      {"--charset=cp437", "utf-8", charset::kCp437},
      {"--charset=Auto", "cp437", charset::kAuto},
      {"--charset=UTF-8", "", charset::kUtf8},
      {"--charset=ebcdic", "utf-8", charset::kUtf8},
  };
  for (const Case& k : cases) {
    // A fresh record for each case, so a character set chosen by the case before cannot pass for
    // this one's.
    Caller() = CallerRecord{};
    machine().SetEnvironment("HINJO_CHARSET", k.environment);
    std::vector<std::string> arguments = {"door.cfg", "LOCAL"};
    if (!k.option.empty()) arguments.push_back(k.option);
    EXPECT_EQ(Run(arguments), 0);
    EXPECT_EQ(Caller().callerCharset, k.chosen) << k.option << " " << k.environment;
  }
}

// With /FD a link that does not open ends with a message on the screen. 0x1954 is what a FOSSIL
// driver answers when it is initialised, so a different status means that none answered.
TEST_F(StartupTest, FossilModeWithoutAnswerSaysSoAndExits) {
  WriteFile("DOOR.SYS", Lines({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "Ada"}));
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  link.state->refuseOpen = true;
  EXPECT_EQ(Run({"door.cfg", "/FD"}), 0);
  EXPECT_EQ(Caller().useFossil, 1);
  EXPECT_NE(Caller().fossilStatus, 0x1954);
  EXPECT_THAT(LocalRow(10), HasSubstr("Fossil driver not initialized!"));
}

// The same refusal without /FD goes to the error reporter as number 68, its "Device unavailable",
// and so into the log.
TEST_F(StartupTest, UartModeLinkThatCannotOpenIsDeviceUnavailable) {
  WriteFile("DOOR.SYS", Lines({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "Ada"}));
  WriteFile("door.cfg", Lines({dir.string() + "/DOOR.SYS", "Board", "Grace", "Hopper"}));
  link.state->refuseOpen = true;
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  68 "));
}

// The message is looked for in what the console emitted, while the exit's own line is looked for
// on the screen. Finding both shows that this ending still goes through the exit.
TEST_F(StartupTest, OldDosEndsThroughTheExitWithoutWriteBack) {
  machine().SetDosMajorVersion(2);
  EXPECT_EQ(Run({"door.cfg"}), 0);
  EXPECT_THAT(machine().Console().emitted,
              HasSubstr("This program requires the use of DOS 3.x and above!!"));
  // No drop file was read, so the exit has nothing to write back and says so.
  EXPECT_THAT(LocalScreen(), HasSubstr("Error writing System File!!"));
}

}  // namespace
