// The shared text conventions: items, number forms, lines, case changes, the configuration's
// parts, and the safe replacement of a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "common/dead_pid.h"
#include "common/work_dir.h"
#include "datafiles/configuration.h"
#include "datafiles/descriptor.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"

namespace {

namespace fs = std::filesystem;

// Checks how items, numbers and lines are read and written back, how a configuration is split, and
// how files are replaced through temporaries. The reading tests run the same contents through an
// ItemReader over a string and one over a file descriptor, and both have to give the same items.
// The number and line tests go from value to text and, for ListLine, back through ItemReader. The
// tests that touch files use relative names, so they need a ScopedWorkDir alive, either their own
// or the one FilesTest holds. There a failure shows as a FileFailure, and the directory is then
// searched for leftovers.
std::vector<std::string> AllTexts(std::string_view content) {
  ItemReader reader(content);
  std::vector<std::string> items;
  while (auto item = reader.NextText()) items.push_back(*item);
  return items;
}

// The items of a content read as player.dat is read, from its file a block at a time.
std::vector<std::string> AllTextsFromFile(std::string_view content) {
  // The name is relative, so the caller has to hold a ScopedWorkDir; a second call overwrites the
  // same file.
  WriteFileOrFail("items.txt", content);
  // The reader is given just the descriptor number, so the Descriptor stands first and outlives
  // it.
  const Descriptor fd(::open("items.txt", O_RDONLY | O_CLOEXEC));
  ItemReader reader(fd.Get());
  std::vector<std::string> items;
  while (auto item = reader.NextText()) items.push_back(*item);
  return items;
}

TEST(ItemReader, TextItemsFollowTheItemRules) {
  struct Case {
    const char* content;
    std::vector<std::string> items;
  };
  // A blank line is an empty item, but an empty content has none. Text between a closing quote and
  // the next comma is dropped, so "quoted"tail gives quoted. The Ctrl-Z case is written as two
  // literals because a hex escape takes as many hex digits as follow, and the a and f of "after"
  // would become part of it.
  const Case cases[] = {
      {"  leading\r\n", {"leading"}},
      {"a,b , c\r\n", {"a", "b", "c"}},
      {"\"Smith, John\",\"01-02-1996\"\r\n", {"Smith, John", "01-02-1996"}},
      {"\"  kept  \"\r\n", {"  kept  "}},
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"first\r\n\r\nthird\r\n", {"first", "", "third"}},
      {"before\x1a"
       "after\r\n",
       {"before"}},
      {"\"quoted\"tail,next\r\n", {"quoted", "next"}},
      {"\"unclosed, runs on", {"unclosed, runs on"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllTexts(c.content), c.items) << c.content;
  // Made only now, since the pass over strings above writes no file.
  const ScopedWorkDir work;
  for (const Case& c : cases) EXPECT_EQ(AllTextsFromFile(c.content), c.items) << c.content;
}

TEST(ItemReader, AFileReadsInBlocksAsItsWholeContentReads) {
  const ScopedWorkDir work;
  // Items, quotes and line ends across the 64 KiB blocks the file is read in, and a Ctrl-Z in
  // a later block.
  std::string content;
  // 200000 bytes reach into the fourth block of 65536 (three end at 196608), so the Ctrl-Z added
  // after the loop lies there. The changing lengths move the block borders to different places
  // within the items.
  for (int i = 0; content.size() < 200000; ++i) {
    // For i = 3 the line is "name 3, xxx", then a comma, three blanks and 21, ended by a lone LF;
    // a line whose i is no multiple of 3 ends in CR LF. The comma inside the quotes must not split
    // the text, wherever a block ends.
    content += "\"name " + std::to_string(i) + ", " + std::string(i % 70, 'x') + "\"," +
               std::string(i % 5, ' ') + std::to_string(i * 7) + (i % 3 ? "\r\n" : "\n");
  }
  content += "\x1a\"after the end\"\r\n";
  EXPECT_EQ(AllTextsFromFile(content), AllTexts(content));
  WriteFileOrFail("numbers.txt", content);
  const Descriptor fd(::open("numbers.txt", O_RDONLY | O_CLOEXEC));
  ItemReader fromFile(fd.Get());
  ItemReader whole(content);
  // Each line holds one text and one number, so one round of the loop takes one line and i in a
  // failure message is the line's number from 0. Taken has to agree as well, so a reader that
  // gives the right items but counts its progress differently fails too.
  for (int i = 0; !whole.AtEnd(); ++i) {
    ASSERT_EQ(fromFile.NextText(), whole.NextText()) << i;
    ASSERT_EQ(fromFile.NextNumber(), whole.NextNumber()) << i;
    ASSERT_EQ(fromFile.Taken(), whole.Taken()) << i;
  }
  // The loop watches only the string reader for its end, so the file reader's end needs its own
  // check.
  EXPECT_TRUE(fromFile.AtEnd());
}

TEST(ItemReader, AnItemKeepsAtMostWhatItIsAskedForAndPassesOverTheRest) {
  struct Case {
    std::string content;
    size_t most;
    std::string item;
  };
  // The limit cuts first and the blanks are judged afterwards. With 3 asked of "ab" and a run of
  // blanks, the cut leaves "ab " and the blank goes, because nothing but blanks follows. With 4
  // asked of "ab   cd" the two blanks stay, because they stand inside a longer text.
  const std::vector<Case> cases = {
      {"\"" + std::string(5000, 'a') + "\",next", 36, std::string(36, 'a')},
      {std::string(5000, 'b') + ",next", 4, "bbbb"},
      {"ab  " + std::string(100, ' ') + ",next", 3, "ab"},  // only blanks past the cut
      {"ab   cd,next", 4, "ab  "},                          // text past the cut
      {"short,next", 36, "short"},
  };
  for (const Case& c : cases) {
    ItemReader reader(c.content);
    EXPECT_EQ(reader.NextText(c.most), c.item) << c.content.substr(0, 20);
    // The unread rest of a cut item must not come back as an item of its own: the next read starts
    // after the comma.
    EXPECT_EQ(reader.NextText(), "next") << c.content.substr(0, 20);
  }
}

TEST(LeadingNumber, SignAndDigitsAfterBlanks) {
  // Only spaces are passed over in front, so a tab gives 0, as does text without a leading digit.
  // The twenty nines stop after ten digits: nine of them, 999999999, are still below a thousand
  // million, so one more is taken, which gives 9999999999. That result does not fit in 32 bits.
  const std::vector<std::pair<const char*, long>> cases = {
      {"00", 0},
      {"7-", 7},
      {"  12-01-1995", 12},
      {"-3x", -3},
      {"+4", 4},
      {"", 0},
      {"x1", 0},
      {"\t5", 0},
      {"1995", 1995},
      {"99999999999999999999", 9999999999L},  // stops past a thousand million
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingNumber(text), value) << text;
}

TEST(ItemReader, NumbersAndTextsMixOnOneLine) {
  // The content does not say which items are numbers; the caller picks the method by position. The
  // date-like items therefore have to be asked for as texts.
  ItemReader reader("\"Nobody\",\"00-00-00\",0\r\n\"Ann\",\"12-21-1995\",420,3\r\n");
  EXPECT_EQ(reader.NextText(), "Nobody");
  EXPECT_EQ(reader.NextText(), "00-00-00");
  EXPECT_EQ(reader.NextNumber(), 0);
  EXPECT_EQ(reader.NextText(), "Ann");
  EXPECT_EQ(reader.NextText(), "12-21-1995");
  EXPECT_EQ(reader.NextNumber(), 420);
  EXPECT_EQ(reader.NextNumber(), 3);
  EXPECT_TRUE(reader.AtEnd());
  // The end is nullopt for both methods, which keeps it apart from a 0 that was read.
  EXPECT_EQ(reader.NextNumber(), std::nullopt);
  EXPECT_EQ(reader.NextText(), std::nullopt);
}

TEST(ItemReader, NumbersIgnoreBlanksAndLineEndsAroundThem) {
  // A number read passes over blank lines, where NextText would return an empty item. Blanks also
  // separate numbers, so " 8 9" holds two. The x is used up as one item with the value 0, and the
  // Ctrl-Z hides the 10.
  ItemReader reader("  7  \r\n\r\n 17 \r\n-3,x\r\n 8 9\x1a 10\r\n");
  EXPECT_EQ(reader.NextNumber(), 7);
  EXPECT_EQ(reader.NextNumber(), 17);
  EXPECT_EQ(reader.NextNumber(), -3);
  EXPECT_EQ(reader.NextNumber(), 0);  // not a number
  EXPECT_EQ(reader.NextNumber(), 8);
  EXPECT_EQ(reader.NextNumber(), 9);
  EXPECT_EQ(reader.NextNumber(), std::nullopt);
}

TEST(NumberForms, EveryValueReadsBackAsWrittenWithoutExponent) {
  struct Case {
    double value;
    const char* digits;
  };
  // Whole numbers as they always were; the rest with the digits they need.
  const Case cases[] = {
      {420, "420"},
      {9999999, "9999999"},
      {123456789012345, "123456789012345"},
      {1234567.5, "1234567.5"},
      {0.00001, "0.00001"},
      {0.1, "0.1"},
      {2e15, "2000000000000000"},
      {1e40, "10000000000000000303786028427003666890752"},  // the nearest, digit for digit
      {-2.5, "-2.5"},
  };
  // The text is compared first, then read back with an exact comparison of doubles, not a near
  // one. The digits of 1e40 have to lead back to the very double they were written from, and
  // 123456789012345 must not be cut short the way LeadingNumber would cut it.
  for (const Case& c : cases) {
    EXPECT_EQ(ListLine().Number(c.value).Line(), c.digits) << c.digits;
    ItemReader reader(ListLine().Number(c.value).Line());
    EXPECT_EQ(reader.NextNumber(), c.value) << c.digits;
  }
}

TEST(NumberForms, SignPlaceAndTrailingBlank) {
  // NumberText puts a blank where a minus sign would stand, so 12 and -3 are " 12" and "-3".
  // LineFormNumber adds one more blank at the end.
  EXPECT_EQ(NumberText(12), " 12");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(0), " 0");
  // Negative zero equals zero in a comparison but carries a sign bit, which must not show up as a
  // minus.
  EXPECT_EQ(NumberText(-0.0), " 0");
  EXPECT_EQ(NumberText(9999999), " 9999999");
  EXPECT_EQ(LineFormNumber(12), " 12 ");
  EXPECT_EQ(LineFormNumber(0), " 0 ");
}

TEST(ListLine, QuotesTextsAndSeparatesWithCommas) {
  // Numbers in a list carry no sign blank, unlike those of NumberText: 0 is "0" here. Commas stand
  // only between items, and an empty text still gets its pair of quotes.
  EXPECT_EQ(ListLine().Text("Nobody").Text("00-00-00").Number(0).Line(),
            "\"Nobody\",\"00-00-00\",0");
  EXPECT_EQ(ListLine().Text("").Number(1250).Number(-4).Line(), "\"\",1250,-4");
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(SplitLines, CrLfAndLoneLf) {
  // The last piece counts as a line without a line end, but a line end at the very end of the
  // content, as in the next check, starts no further empty line.
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
}

TEST(LineEnds, TheFirstLineEndIsTheOneWrittenBack) {
  // Only the first line end decides, even when the later ones differ: "\nb\r\n" gives LF. A
  // content without any line end falls back to CR LF.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\r\nb\r\n", "\r\n"}, {"a\nb\n", "\n"}, {"\nb\r\n", "\n"}, {"a\r\nb\n", "\r\n"},
      {"a\nb\r\n", "\n"},     {"a", "\r\n"},    {"", "\r\n"},
  };
  for (const auto& [content, end] : cases) EXPECT_EQ(LineEndOf(content), end) << content;
  EXPECT_EQ(JoinLines({"a", "", "b"}, "\n"), "a\n\nb\n");
}

// CP437 letters beyond ASCII (0x82 e acute, 0x84 a umlaut, 0x8E A umlaut, 0x90 E acute) keep
// their code: a case change by the C library in a Latin-1 locale would turn them into other
// characters.
TEST(CaseChanges, OnlyTheAsciiLettersChange) {
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  // The characters @ [ ` { are the direct neighbours of A to Z and a to z in ASCII, so a range
  // check that is off by one at either end would change one of them.
  for (const Case& c : {
           Case{"door.sys", "DOOR.SYS", "door.sys"},
           Case{"Mixed Case 42 %PcbDir%", "MIXED CASE 42 %PCBDIR%", "mixed case 42 %pcbdir%"},
           Case{"caf\x82 M\x84rz \x8e\x90", "CAF\x82 M\x84RZ \x8e\x90", "caf\x82 m\x84rz \x8e\x90"},
           Case{"@[`{", "@[`{", "@[`{"},
           Case{"", "", ""},
       }) {
    EXPECT_EQ(Upper(c.text), c.upper) << c.text;
    EXPECT_EQ(Lower(c.text), c.lower) << c.text;
  }
  // Contains compares case exactly, so a caller that wants any case has to change the case first.
  // An empty text is found in anything.
  EXPECT_TRUE(Contains("/bbs/DORINFO1.DEF", "DORINFO"));
  EXPECT_FALSE(Contains("/bbs/dorinfo1.def", "DORINFO"));
  EXPECT_TRUE(Contains("anything", ""));
}

TEST(SplitConfiguration, TheDoorsLinesComeBeforeTheItems) {
  struct Case {
    std::string content;
    size_t doorLines;
    std::string items;
  };
  // The first line decides: a name ending in gtuser.bbs, in any case and with blanks around it,
  // means six lines, the others here four. The lines after those become the items, joined again
  // with CR LF, so "lf\n" comes back as "lf\r\n". A content too short keeps the full count and has
  // no items.
  for (const Case& c : {
           Case{"/bbs/DOOR.SYS\r\nBoard\r\nA\r\nB\r\n0\r\nx.ans\r\n", 4, "0\r\nx.ans\r\n"},
           Case{" /bbs/gtuser.bbs \r\nBoard\r\nA\r\nB\r\n2\r\n3\r\n0\r\n", 6, "0\r\n"},
           Case{"/bbs/DOOR.SYS\nBoard\nA\nB\nlf\n", 4, "lf\r\n"},
           Case{"/bbs/GTUSER.BBS\r\nBoard\r\n", 6, ""},
           Case{"", 4, ""},
       }) {
    const ConfigurationParts parts = SplitConfiguration(c.content);
    EXPECT_EQ(parts.doorLines, c.doorLines) << c.content;
    EXPECT_EQ(parts.items, c.items) << c.content;
  }
}

// A bulletin path on a line with another item: the line is named, whatever else stands on it;
// one in double quotes holds its comma.
TEST(CrowdedPathLines, ALineWhosePathSharesItWithAnotherItemIsNamed) {
  const std::string door = "/bbs/DOOR.SYS\r\nBoard\r\nA\r\nB\r\n";
  struct Case {
    const char* name;
    std::string content;
    std::vector<size_t> lines;
  };
  const Case cases[] = {
      {"one item a line", door + "0\r\n/bbs/a.ans\r\n/bbs/a.txt\r\n3\r\n2\r\n", {}},
      {"a comma in the ANSI path", door + "0\r\n/bbs/a,b/a.ans\r\n/bbs/a.txt\r\n1\r\n", {6}},
      {"a comma in the plain path", door + "0\r\n/bbs/a.ans\r\n/bbs/a,b/a.txt\r\n1\r\n", {7}},
      {"the path in double quotes", door + "0\r\n\"/bbs/a,b/a.ans\"\r\na.txt\r\n1\r\n", {}},
      {"both paths on one line", door + "0\r\na.ans,a.txt\r\n1\r\n", {6}},
      {"the unused item beside the path", door + "0,a.ans\r\na.txt\r\n1\r\n", {5}},
      {"the hands beside the plain path", door + "0\r\na.ans\r\na.txt,1\r\n2\r\n", {7}},
      {"a GTUSER.BBS board's six lines",
       "/bbs/GTUSER.BBS\r\nBoard\r\nA\r\nB\r\n1\r\n1\r\n0\r\na,b.ans\r\na.txt\r\n",
       {8}},
      {"LF line ends", "/bbs/DOOR.SYS\nBoard\nA\nB\n0\na.ans\nx,y.txt\n", {7}},
      {"no items", door, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CrowdedPathLines(SplitConfiguration(c.content)), c.lines) << c.name;
  }
  EXPECT_EQ(CrowdedPathNotice("tandral.cfg", 6),
            "tandral.cfg line 6 holds more than one item; quote a path that holds a comma");
}

class FilesTest : public ::testing::Test {
 protected:
  static std::string Slurp(const std::string& path) { return ReadTestFile(path); }
  // dir_ refers into work_, and members are built in the order they are declared, so work_ has to
  // stay first.
  ScopedWorkDir work_;
  const fs::path& dir_ = work_.path;
};

TEST_F(FilesTest, ReplaceFileSwapsContentAndLeavesNoTemporary) {
  // The old content is longer than the new one, so writing over it without cutting the file would
  // leave a tail to be seen.
  WriteFileOrFail("player.dat", "old content that is longer\r\n");
  ReplaceFile("player.dat", "new\r\n");
  EXPECT_EQ(Slurp("player.dat"), "new\r\n");
  // A full path and a target that does not exist yet have to work the same way.
  ReplaceFile((dir_ / "hiscore.dat").string(), "\"Nobody\",0\r\n");
  EXPECT_EQ(Slurp("hiscore.dat"), "\"Nobody\",0\r\n");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    (void)entry;
    ++entries;
  }
  // The two targets and nothing else; a temporary left behind would be a third entry.
  EXPECT_EQ(entries, 2);
}

TEST_F(FilesTest, ReplaceFileInAMissingDirectoryFailsAndTouchesNothing) {
  try {
    ReplaceFile("nowhere/player.dat", "x");
    // FAIL leaves the test at once, so a missing exception cannot slip through to the checks
    // below.
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.number, 76);
  }
  EXPECT_TRUE(fs::is_empty("."));
}

// A disk that fills up (a file-size limit stands for it) or a folder that is not there: the
// failure names the file being saved, never the temporary the save wrote.
TEST_F(FilesTest, AFailedSaveNamesTheFileSavedNotItsTemporary) {
  WriteFileOrFail("player.dat", "old\r\n");
  // Lets a save run into a file-size limit of 4096 bytes while it writes 200000. The limit and the
  // signal handling belong to the whole process, so both are put back on either way out, before
  // the failure goes on to the caller.
  const auto fullDisk = [] {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without special rights.
    rlimit small = saved;
    small.rlim_cur = 4096;
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write return an error
    // instead, and it has to be ignored before the limit drops.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
      FileReplacement file("player.dat");
      file.Write(std::string(200000, 'x'));
      // The failure may come from the write or only here, if bytes were held back until now; both
      // calls are within the try.
      file.Finish();
    } catch (...) {
      ::setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previous);
      throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  };
  struct Case {
    const char* name;
    std::function<void()> save;
    int number;
    const char* named;
  };
  const Case cases[] = {
      {"a full disk", fullDisk, 61, "cannot write player.dat: "},
      {"a missing folder", [] { ReplaceFile("nowhere/player.dat", "x"); }, 76,
       "cannot create nowhere/player.dat: "},
      {"a set",
       [] {
         ReplaceFiles({{"nowhere/hiscore.dat", "x"}});
       },
       76, "cannot create nowhere/hiscore.dat: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.save();
      // This does not leave the loop, so the remaining cases still run.
      ADD_FAILURE() << "no failure";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.number, c.number);
      // Position 0 asks for the message to begin with these words, not just to contain them.
      EXPECT_EQ(std::string(failure.what()).find(c.named), 0u) << failure.what();
      EXPECT_EQ(std::string(failure.what()).find(".tmp"), std::string::npos) << failure.what();
    }
  }
  // A save that failed part of the way must leave the old content untouched.
  EXPECT_EQ(Slurp("player.dat"), "old\r\n");
}

TEST_F(FilesTest, AReplacementWrittenInPiecesTakesThePlaceOnlyWhenCommitted) {
  WriteFileOrFail("player.dat", "old\r\n");
  const std::string big(200000, 'x');
  {
    // Finished but never committed: the temporary exists up to the end of this block, and the
    // destructor removes it without touching player.dat.
    FileReplacement dropped("player.dat");
    dropped.Write(big);
    dropped.Finish();
    EXPECT_TRUE(fs::exists(dropped.TemporaryName()));
  }
  EXPECT_EQ(Slurp("player.dat"), "old\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  FileReplacement replacement("player.dat");
  // Four pieces make 800000 bytes, which have to end up in the file in order.
  for (int i = 0; i < 4; ++i) replacement.Write(big);
  replacement.Finish();
  // The stamp describes the file just put in place, so a later check can tell whether the name
  // still leads to it.
  const FileStamp stamp = replacement.Commit();
  EXPECT_EQ(Slurp("player.dat"), big + big + big + big);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  EXPECT_TRUE(StillTheFile(stamp, "player.dat"));
  // An empty stamp must not match a file that exists.
  EXPECT_FALSE(StillTheFile(FileStamp{}, "player.dat"));
  ReplaceFile("player.dat", big + big + big + big);  // the same bytes, another file
  EXPECT_FALSE(StillTheFile(stamp, "player.dat"));
}

TEST_F(FilesTest, AStampTellsAFileWrittenInPlaceOrRemoved) {
  WriteFileOrFail("player.dat", "one\r\n");
  const FileStamp stamp =
      StampOf(Descriptor(::open("player.dat", O_RDONLY | O_CLOEXEC)), "player.dat");
  EXPECT_TRUE(StillTheFile(stamp, "player.dat"));
  // The same name now holds 10 bytes instead of 5.
  WriteFileOrFail("player.dat", "one\r\ntwo\r\n");
  EXPECT_FALSE(StillTheFile(stamp, "player.dat"));
  fs::remove("player.dat");
  // A file that is gone is a plain false, not an exception.
  EXPECT_FALSE(StillTheFile(stamp, "player.dat"));
}

TEST_F(FilesTest, ReplaceFilesWritesTheSetAndLeavesNoTemporary) {
  WriteFileOrFail("1.crd", "old one\r\n");
  ReplaceFiles({{"1.crd", "one\r\n"}, {"2.crd", "two\r\n"}, {"hiscore.dat", "win\r\n"}});
  EXPECT_EQ(Slurp("1.crd"), "one\r\n");
  EXPECT_EQ(Slurp("2.crd"), "two\r\n");
  EXPECT_EQ(Slurp("hiscore.dat"), "win\r\n");
  // A directory is listed in no fixed order, so the names are gathered in a set before they are
  // compared.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"1.crd", "2.crd", "hiscore.dat"}));
  // An empty set of files is allowed and must not throw.
  ReplaceFiles({});
}

TEST_F(FilesTest, ASetThatFailsHalfWayLeavesWholeFilesAndNoTemporary) {
  fs::create_directory("2.crd");  // a name that no file can be renamed onto
  try {
    // The set is not all or nothing. 1.crd is in place before the rename onto 2.crd fails, and it
    // stays with its new content; 3.crd never appears under its name. What is kept is that each
    // file is whole and no temporary remains.
    ReplaceFiles({{"1.crd", "one\r\n"}, {"2.crd", "two\r\n"}, {"3.crd", "three\r\n"}});
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("2.crd"), std::string::npos);
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"1.crd", "2.crd"}));
  EXPECT_EQ(Slurp("1.crd"), "one\r\n");
}

TEST(TemporaryTarget, OnlyTheNamesOfTheAtomicWrites) {
  struct Case {
    const char* name;
    std::optional<std::string> target;
  };
  // The form is a dot, the target's name, ".tmp", digits, a hyphen and digits, with nothing after
  // them. The last ".tmp" is the one that counts, so ".a.tmp.tmp1-2" belongs to a.tmp. An empty
  // target, as in "..tmp1-2", is refused.
  const std::vector<Case> cases = {
      {".player.dat.tmp4711-1", "player.dat"},
      {".93.crd.tmp12-345", "93.crd"},
      {".a.tmp.tmp1-2", "a.tmp"},
      {"player.dat", std::nullopt},
      {"player.dat.tmp1-2", std::nullopt},
      {".player.dat.tmp", std::nullopt},
      {".player.dat.tmp12", std::nullopt},
      {".player.dat.tmp12-", std::nullopt},
      {".player.dat.tmpx-1", std::nullopt},
      {".player.dat.tmp1-2x", std::nullopt},
      {"..tmp1-2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TemporaryTarget(c.name), c.target) << c.name;
}

TEST_F(FilesTest, ALeftoverTemporaryIsOneWhoseWriterIsGoneAndThatNobodyHolds) {
  const std::string dead = std::to_string(DeadPid());
  const std::string own = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool exists;
    bool held;
    bool leftover;
  };
  // A leftover needs an existing file, a name of the right form, a writer that is not running and
  // no lock on it. This process's own pid is running, so its file is spared even without a lock.
  // The twenty nines are too large for a pid and 0 names no single process, so both count as gone.
  const std::vector<Case> cases = {
      {".player.dat.tmp" + dead + "-1", true, false, true},
      // A writer whose pid is not seen here, such as one of another pid namespace.
      {".player.dat.tmp" + dead + "-2", true, true, false},
      {".player.dat.tmp" + own + "-3", true, false, false},
      {".player.dat.tmp99999999999999999999-4", true, false, true},
      {".player.dat.tmp0-5", true, false, true},
      {".player.dat.tmp" + dead + "-6", false, false, false},
      {"player.dat", true, false, false},
  };
  for (const Case& c : cases) {
    if (c.exists) WriteFileOrFail(c.name, "half");
    // Opened in all the cases but locked only in the held one. A flock lock belongs to the open
    // file, so another open of it conflicts even within this process, and one process can play
    // both sides. For the missing file the open fails and the descriptor goes unused.
    const Descriptor holder(::open(c.name.c_str(), O_RDONLY | O_CLOEXEC));
    if (c.held) {
      ASSERT_EQ(::flock(holder.Get(), LOCK_EX | LOCK_NB), 0) << c.name;
    }
    EXPECT_EQ(IsLeftoverTemporary(c.name), c.leftover) << c.name;
    // A full path has to give the same answer as the bare name.
    EXPECT_EQ(IsLeftoverTemporary((dir_ / c.name).string()), c.leftover) << c.name;
  }
}

TEST_F(FilesTest, AReplacementHoldsItsTemporaryUntilItIsDone) {
  const std::string moved = ".player.dat.tmp" + std::to_string(DeadPid()) + "-1";
  {
    // The lock follows the file and not its name, so it still protects the temporary after the
    // rename to a dead writer's name. When the block ends the lock is released, and the file
    // remains because its writer knows it by the earlier name.
    FileReplacement replacement("player.dat");
    replacement.Write("new\r\n");
    // Under a gone writer's name it still is this one's.
    fs::rename(replacement.TemporaryName(), moved);
    EXPECT_FALSE(IsLeftoverTemporary(moved));
  }
  EXPECT_TRUE(IsLeftoverTemporary(moved));
}

TEST_F(FilesTest, ReadingCutsAtCtrlZAndReportsMissingFiles) {
  WriteFileOrFail("a.txt", "kept\r\n\x1agone\r\n");
  // Both readers drop the Ctrl-Z and what follows it. They differ on a missing file: ReadWholeFile
  // returns nullopt, while ReadFileOrFail throws.
  EXPECT_EQ(ReadWholeFile("a.txt"), "kept\r\n");
  EXPECT_EQ(ReadFileOrFail("a.txt"), "kept\r\n");
  EXPECT_EQ(ReadWholeFile("missing.txt"), std::nullopt);
  try {
    ReadFileOrFail("missing.txt");
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.number, 53);
  }
}

}  // namespace
