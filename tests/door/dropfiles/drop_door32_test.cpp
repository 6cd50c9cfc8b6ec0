// DOOR32.SYS as the boards write it: the caller, the time left and the link its lines name.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "door/dropfiles/drop_formats.h"
#include "door/dropfiles/text_formats.h"
#include "drop_fixture.h"

namespace {

// DOOR32.SYS as the boards write it. A line 2 of "{socket}", "{terminal}", "{pipe}", "{file}"
// or "{closed}" becomes the number of such a descriptor of the test; an expected link the same.
class Door32Test : public DropTest {
 protected:
  Door32Test() {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    int master = -1;
    int slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    fds_ = {pair[0], pair[1], master, slave, ends[0], ends[1]};
    const int file = ::open(Copy("DOOR.SYS").c_str(), O_RDONLY);
    fds_.push_back(file);
    // The copy is closed again at once, which leaves a number that names no open descriptor. This
    // comes after the other descriptors are opened, so none of them can take the freed number. It
    // is also left out of fds_, so the destructor does not close it a second time.
    const int closed = ::dup(file);
    ::close(closed);
    std::array<char, 256> device{};
    EXPECT_EQ(::ttyname_r(slave, device.data(), device.size()), 0);
    numbers_ = {{"{socket}", std::to_string(pair[0])}, {"{terminal}", std::to_string(slave)},
                {"{pipe}", std::to_string(ends[0])},   {"{file}", std::to_string(file)},
                {"{closed}", std::to_string(closed)},  {"{device}", device.data()}};
  }
  ~Door32Test() override {
    // Runs before the base class is torn down, so the copied DOOR.SYS is closed while its
    // temporary directory still exists.
    for (const int fd : fds_) ::close(fd);
  }
  // Replaces each mark until none is left, so with socket 5 "telnet:{socket}" becomes "telnet:5".
  // The loop ends because no replacement contains a mark; text without marks comes back unchanged.
  std::string Filled(std::string text) const {
    for (const auto& [mark, number] : numbers_) {
      for (size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, mark.size(), number);
      }
    }
    return text;
  }

 private:
  std::vector<int> fds_;
  std::vector<std::pair<std::string, std::string>> numbers_;
};

struct Door32Case {
  const char* board;
  const char* name;  // as the board writes the file; the configuration says DOOR32.SYS
  const char* lineEnd;
  // The test reads the expected system name, alias and security level straight from entries 3, 6
  // and 7, so a case needs at least eight lines and a number in entry 7.
  std::vector<std::string> lines;
  std::string fullName;
  int minutes;
  int node;
  bool ansi;
  std::string link;  // "" with `local`: a local visit; "" without: no link the door can use
  bool local;
};

// Builds the eleven lines with only the parts that vary between boards as parameters. The fixed
// speed 38400 and the names are what the expectations in the table and the loop rely on.
std::vector<std::string> Lines11(std::string comm, std::string handle, std::string board,
                                 std::string minutes = "45", std::string emulation = "1",
                                 std::string node = "3") {
  return {comm,       handle, "38400", board,     "7", "Ada Lovelace",
          "Countess", "50",   minutes, emulation, node};
}

TEST_F(Door32Test, WhatTheBoardsWrite) {
  const std::string sbbs = "Synchronet BBS for Linux  Version 3.22a";
  std::vector<std::string> blankTwelfth = Lines11("2", "{socket}", "EleBBS");
  blankTwelfth.push_back("");
  std::vector<std::string> moreLines = Lines11("2", "{socket}", "Somewhere");
  moreLines.insert(moreLines.end(), {"", "extra", "", "lines"});
  const Door32Case cases[] = {
      {"the format's own example: a local visit",
       "door32.sys",
       "\r\n",
       {"0", "{closed}", "38400", "Mystic 1.07", "1", "James Coyle", "g00r00", "255", "58", "1",
        "1"},
       "James Coyle",
       58,
       1,
       true,
       "",
       true},
      {"Synchronet, Standard I/O", "DOOR32.SYS", "\n", Lines11("0", "-1", sbbs), "Ada Lovelace", 45,
       3, true, "stdio", false},
      {"Synchronet, Socket I/O: telnet already handled", "DOOR32.SYS", "\n",
       Lines11("2", "{socket}", sbbs), "Ada Lovelace", 45, 3, true, "fd:{socket}", false},
      {"WWIV: line 1 is 0 for a real socket, line 9 in seconds", "door32.sys", "\n",
       Lines11("0", "{socket}", "WWIV", "2700"), "Ada Lovelace", 2700, 3, true, "telnet:{socket}",
       false},
      {"ENiGMA: always 2 and -1, a fixed time", "door32.sys", "\r\n",
       Lines11("2", "-1", "ENiGMA", "546"), "Ada Lovelace", 546, 3, true, "stdio", false},
      {"Maximus: the emulation as a word", "door32.sys", "\n",
       Lines11("2", "{socket}", "Maximus", "45", "ANSI"), "Ada Lovelace", 45, 3, true,
       "telnet:{socket}", false},
      {"Maximus: ASCII", "Door32.Sys", "\n", Lines11("2", "{socket}", "Maximus", "45", "ASCII"),
       "Ada Lovelace", 45, 3, false, "telnet:{socket}", false},
      {"a terminal handle is its device", "door32.sys", "\r\n", Lines11("1", "{terminal}", "X"),
       "Ada Lovelace", 45, 3, true, "{device}", false},
      {"a pipe", "door32.sys", "\r\n", Lines11("2", "{pipe}", "X"), "Ada Lovelace", 45, 3, true,
       "fd:{pipe}", false},
      {"a handle that is a file is no link", "door32.sys", "\r\n", Lines11("2", "{file}", "X"),
       "Ada Lovelace", 45, 3, true, "", false},
      {"a closed handle for a telnet caller is no link", "door32.sys", "\r\n",
       Lines11("2", "{closed}", "X"), "Ada Lovelace", 45, 3, true, "", false},
      {"a local visit with the file's handle", "door32.sys", "\r\n", Lines11("0", "{file}", "X"),
       "Ada Lovelace", 45, 3, true, "", true},
      {"EleBBS: a blank 12th line", "DOOR32.SYS", "\r\n", blankTwelfth, "Ada Lovelace", 45, 3, true,
       "telnet:{socket}", false},
      {"more lines after the 11th", "door32.sys", "\n", moreLines, "Ada Lovelace", 45, 3, true,
       "telnet:{socket}", false},
      {"RIP, Avatar and the like fall back to ANSI", "door32.sys", "\n",
       Lines11("2", "-1", "X", "45", "3"), "Ada Lovelace", 45, 3, true, "stdio", false},
      {"no emulation line", "door32.sys", "\n", Lines11("2", "-1", "X", "45", ""), "Ada Lovelace",
       45, 3, false, "stdio", false},
      {"an unlimited time is the most the door counts", "door32.sys", "\n",
       Lines11("2", "-1", "X", "35791394"), "Ada Lovelace", 32767, 3, true, "stdio", false},
      {"a time below nothing is none", "door32.sys", "\n", Lines11("2", "-1", "X", "-5"),
       "Ada Lovelace", 0, 3, true, "stdio", false},
      {"node 0 is node 1", "door32.sys", "\n", Lines11("2", "-1", "X", "45", "1", "0"),
       "Ada Lovelace", 45, 1, true, "stdio", false},
      {"no real name: the alias",
       "door32.sys",
       "\n",
       {"2", "-1", "38400", "X", "7", "", "Countess", "50", "45", "1", "3"},
       "Countess",
       45,
       3,
       true,
       "stdio",
       false},
      {"a handle that is not a number", "door32.sys", "\n", Lines11("0", "COM1", "X"),
       "Ada Lovelace", 45, 3, true, "", true},
  };
  for (const Door32Case& k : cases) {
    SCOPED_TRACE(k.board);
    // The caller record is global, so without a reset a value left by the previous case could
    // satisfy this one.
    Caller() = CallerRecord{};
    std::string content;
    for (const std::string& line : k.lines) content += Filled(line) + k.lineEnd;
    WriteFile(Path(k.name), content);
    // The path keeps its upper-case spelling while the file may be "door32.sys" or "Door32.Sys",
    // so the reader has to find it regardless of case.
    Caller().dropFilePath = Path("DOOR32.SYS");
    ReadDoor32Sys();
    const CallerRecord& c = Caller();
    EXPECT_EQ(c.dropFileKind, dropkind::kDoor32Sys);
    EXPECT_EQ(c.fullName, k.fullName);
    EXPECT_EQ(c.alias, k.lines[6]);
    EXPECT_EQ(c.systemName, k.lines[3]);
    EXPECT_EQ(c.securityLevel, std::stoi(k.lines[7]));
    EXPECT_EQ(c.minutesLeft, k.minutes);
    EXPECT_EQ(c.node, k.node);
    // Flags in the caller record are -1 for on and 0 for off, so comparing them with true would
    // fail.
    EXPECT_EQ(c.ansiEnabled, k.ansi ? -1 : 0);
    EXPECT_EQ(c.colourEnabled, k.ansi ? -1 : 0);
    EXPECT_EQ(c.boardLinkName, Filled(k.link));
    // An unusable link alone does not make the visit local: the closed telnet handle still reports
    // 38400.
    EXPECT_EQ(c.connectSpeed, k.local ? "LOCAL" : "38400");
    EXPECT_EQ(c.localDisplay, -1);
    EXPECT_EQ(c.timesOn, 1);
    EXPECT_EQ(c.dropText.lineEnd, k.lineEnd);
    // Where file names are case-sensitive, a leftover "door32.sys" would sit beside the next
    // case's "DOOR32.SYS" and could be read in its place.
    std::remove(Path(k.name).c_str());
  }
}

TEST_F(Door32Test, IsNeverWrittenBack) {
  const DropFormat* format = FormatOfName("/sbbs/node1/door32.sys");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->kind, dropkind::kDoor32Sys);
  // A null writer marks the format as read-only in the table; code that writes drop files back
  // must check for it before calling.
  EXPECT_EQ(format->write, nullptr);
  EXPECT_EQ(FormatOfName("/bbs/DOOR.SYS")->kind, dropkind::kDoorSys);
}

TEST_F(Door32Test, AMissingFileIsLoggedWithItsOwnCode) {
  Caller().dropFilePath = Path("DOOR32.SYS");
  EXPECT_EQ(EndCode(ReadDoor32Sys), 0);
  EXPECT_NE(ErrorLog().find("ERROR #  53  in Line 32 "), std::string::npos) << ErrorLog();
}

}  // namespace
