// The write-back of each format, byte for byte against the file that was read.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/pcboard_formats.h"
#include "door/dropfiles/pcboard_layout.h"
#include "door/dropfiles/text_formats.h"
#include "drop_fixture.h"

namespace {

using ::testing::UnorderedElementsAreArray;

// Takes a drop file through a visit and compares what comes back with an expectation built mostly
// from the same fixture. A test puts the file in its directory, sets dropFilePath, calls a reader,
// changes the shared Caller() record as a door or sysop would, calls the matching writer and reads
// the file again. The read has to precede the write, because content the visit didn't touch is
// expected back in the board's own form. Text formats run through a table of these structs, whose
// changed lines count from 1; the PCBoard tests also check the neighbouring PCBOARD.SYS and USERS.
struct TextRoundTrip {
  const char* fixture;
  void (*read)();
  void (*write)();
  std::map<int, std::string> changed;  // line number -> what the write-back puts there
};

class WriteBackTest : public DropTest {
 protected:
  // The names in the test's directory, so that a left-over temporary file shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Directory order is unspecified, so callers compare the names without regard to order.
    // Subdirectories are listed by name but not entered.
    for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // What the door spent: 25 minutes online, 35 left.
  static void SpendTime() {
    // The writers take the remaining time from minutesLeftNow; minutesLeft is the value from the
    // read. Call this after the reader, so that nothing the reader stores can replace these
    // numbers.
    Caller().minutesLeftNow = 35;
    Caller().minutesOnline = 25;
  }
  // A visit's read, time spent and write-back of the text drop file at `path`; what it wrote.
  static std::string RoundTrip(const TextRoundTrip& format, const std::string& path) {
    // The reset has to come before the path is set, since the path is part of the record. It also
    // keeps values of the previous format out of this one.
    Caller() = CallerRecord{};
    Caller().dropFilePath = path;
    format.read();
    SpendTime();
    format.write();
    return ReadFile(path);
  }
};

const TextRoundTrip kTextRoundTrips[] = {
    // DOOR.SYS keeps its dates as MM-DD-YY, so the board's slashes become dashes.
    {"DOOR.SYS", ReadDoorSys, WriteDoorSys, {{17, "12-20-95"}, {19, "35"}}},
    {"CALLINFO.BBS", ReadCallinfoBbs, WriteCallinfoBbs, {{5, "35"}, {9, "25"}}},
    {"DORINFO1.DEF", ReadDorinfoDef, WriteDorinfoDef, {{12, " 35"}}},
    {"SFDOORS.DAT", ReadSfdoorsDat, WriteSfdoorsDat, {{7, "35"}}},
    {"TRIBBS.SYS", ReadTribbsSys, WriteTribbsSys, {{7, "35"}}},
};

std::string WithLoneLf(std::string text) {
  // After the erase, `at` points to the LF, so the search goes on without skipping anything:
  // "A\r\nB" is found at 1 and becomes "A\nB". A CR that has no LF right after it stays.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST_F(WriteBackTest, TextFormatsChangeOnlyTheTimeLines) {
  for (const TextRoundTrip& test : kTextRoundTrips) {
    const std::string path = Copy(test.fixture);
    std::vector<std::string> expected = Lines(Fixture(test.fixture));
    for (const auto& [number, text] : test.changed) expected[number - 1] = text;
    EXPECT_EQ(RoundTrip(test, path), Join(expected)) << test.fixture;
    // With the drop file gone the directory must be empty; a temporary or backup file left by the
    // writer would show up here, and would otherwise spill into the next format's check.
    std::filesystem::remove(path);
    EXPECT_THAT(Names(), ::testing::IsEmpty()) << test.fixture;
  }
}

// A board that writes LF (native doors on Synchronet, Maximus, Mystic on Unix) gets LF back,
// and otherwise the very bytes of the CR LF round trip.
TEST_F(WriteBackTest, TextFormatsGoBackWithTheLineEndsTheyWereReadWith) {
  for (const TextRoundTrip& test : kTextRoundTrips) {
    const std::string crlf = Copy(test.fixture);
    const std::string crlfWritten = RoundTrip(test, crlf);
    const std::string lf = Path("lf");
    // The LF copy needs the same file name as the CR LF one, which is still in the test's
    // directory, so it gets a directory of its own.
    std::filesystem::create_directory(lf);
    const std::string path = lf + "/" + test.fixture;
    WriteFile(path, WithLoneLf(Fixture(test.fixture)));
    const std::string lfWritten = RoundTrip(test, path);
    EXPECT_EQ(lfWritten.find('\r'), std::string::npos) << test.fixture;
    // The expectation is the CR LF result with its line ends converted, not the fixture, so the
    // changed lines needn't be listed again. Their content is checked by the test above.
    EXPECT_EQ(lfWritten, WithLoneLf(crlfWritten)) << test.fixture;
    std::filesystem::remove_all(lf);
    std::filesystem::remove(crlf);
  }
}

// USERINFO.DAT goes back with its own line ends; the DOOR.SYS read before it is left alone.
TEST_F(WriteBackTest, UserinfoDatIsWrittenAndItsDoorSysLeftAlone) {
  Copy("DOOR.SYS");
  const std::string fixture = Fixture("USERINFO.DAT");
  for (const bool lf : {false, true}) {
    const std::string path = Path("USERINFO.DAT");
    WriteFile(path, lf ? WithLoneLf(fixture) : fixture);
    Caller() = CallerRecord{};
    // The record isn't reset between the two reads, so USERINFO.DAT is read on top of what
    // DOOR.SYS supplied. dropFilePath must name USERINFO.DAT by the time of the write, as it does
    // from the second read on.
    Caller().dropFilePath = Path("DOOR.SYS");
    ReadDoorSys();
    Caller().dropFilePath = path;
    ReadUserinfoDat();
    SpendTime();
    WriteUserinfoDat();
    std::vector<std::string> expected = Lines(fixture);
    expected[7] = "35";
    EXPECT_EQ(ReadFile(path), lf ? WithLoneLf(Join(expected)) : Join(expected)) << lf;
    // DOOR.SYS is copied once, before the loop, so the second pass also depends on the first
    // having left it as it was.
    EXPECT_EQ(ReadFile(Path("DOOR.SYS")), Fixture("DOOR.SYS"));
    EXPECT_THAT(Names(), UnorderedElementsAreArray({"DOOR.SYS", "USERINFO.DAT"}));
  }
}

TEST_F(WriteBackTest, TheFileFoundInAnyCaseIsTheOneRewritten) {
  UseDropFile("DOOR.SYS", "door.sys");
  // The path is spelled in capitals while the file on disk is door.sys. On a file system that
  // tells case apart, a writer using the path as given would create a second file, which the check
  // of the names catches.
  Caller().dropFilePath = Path("DOOR.SYS");
  ReadDoorSys();
  SpendTime();
  WriteDoorSys();
  EXPECT_THAT(Names(), UnorderedElementsAreArray({"door.sys"}));
  EXPECT_EQ(Lines(ReadFile(Path("door.sys")))[18], "35");
}

TEST_F(WriteBackTest, AFailedWriteIsReportedWithTheFormatsCode) {
  std::filesystem::create_directories(Path("node1"));
  Caller().dropFilePath = Copy("DORINFO1.DEF", "node1/DORINFO1.DEF");
  ReadDorinfoDef();
  // Removing the directory between read and write leaves the writer no place to put its file, so
  // the failure comes from the write and not from the read.
  std::filesystem::remove_all(Path("node1"));
  const std::optional<DoorError> error = ErrorOf(WriteDorinfoDef);
  // ASSERT stops the test here if no error came; the lines below would otherwise dereference an
  // empty optional.
  ASSERT_TRUE(error);
  EXPECT_NE(error->number, 0);
  EXPECT_EQ(error->location, 40);
}

TEST_F(WriteBackTest, DoorSysKeepsTheLengthTheBoardWrote) {
  struct Case {
    size_t linesRead;
    size_t linesWritten;
  };
  // Short files are filled up to 32 lines, 33 stays 33, and one line more, 34, already brings the
  // full 52. The values on both sides of each step are here to pin the limits.
  const Case cases[] = {{1, 32}, {31, 32}, {32, 32}, {33, 33}, {34, 52}, {52, 52}};
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    std::vector<std::string> lines = Lines(Fixture("DOOR.SYS"));
    lines.resize(test.linesRead);
    WriteFile(Path("DOOR.SYS"), Join(lines));
    Caller().dropFilePath = Path("DOOR.SYS");
    ReadDoorSys();
    WriteDoorSys();
    const std::vector<std::string> written = Lines(ReadFile(Path("DOOR.SYS")));
    EXPECT_EQ(written.size(), test.linesWritten) << test.linesRead;
    if (test.linesRead >= 32) {
      EXPECT_EQ(written[31], "04/01/70");
    }
  }
}

TEST_F(WriteBackTest, DorinfoOfALocalVisit) {
  std::vector<std::string> lines = Lines(Fixture("DORINFO1.DEF"));
  lines.resize(12);
  WriteFile(Path("DORINFO1.DEF"), Join(lines));
  const std::string path = Path("DORINFO1.DEF");
  Caller().dropFilePath = path;
  ReadDorinfoDef();
  Caller().localMode = 1;
  Caller().minutesLeftNow = 45;
  WriteDorinfoDef();
  const std::vector<std::string> written = Lines(ReadFile(path));
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written[3], "COM0");
  EXPECT_EQ(written[10], " 100");
  EXPECT_EQ(written[11], " 45");
}

TEST_F(WriteBackTest, CallinfoSpeedCodesGoBackAsRead) {
  for (const std::string line2 : {"0", "1", "2", "3", "4", "5", "38400", "57600"}) {
    Caller() = CallerRecord{};
    std::vector<std::string> lines = Lines(Fixture("CALLINFO.BBS"));
    lines[1] = line2;
    WriteFile(Path("CALLINFO.BBS"), Join(lines));
    Caller().dropFilePath = Path("CALLINFO.BBS");
    ReadCallinfoBbs();
    WriteCallinfoBbs();
    EXPECT_EQ(Lines(ReadFile(Path("CALLINFO.BBS")))[1], line2);
  }
}

TEST_F(WriteBackTest, SfdoorsLines) {
  std::vector<std::string> lines = Lines(Fixture("SFDOORS.DAT"));
  lines[4] = "0";       // local
  lines[15] = "1234";   // written back as read
  lines[20] = "false";  // no error correction, written back as read
  lines.push_back("extra");
  WriteFile(Path("SFDOORS.DAT"), Join(lines));
  Caller().dropFilePath = Path("SFDOORS.DAT");
  ReadSfdoorsDat();
  EXPECT_EQ(Caller().connectSpeed, "LOCAL");
  Caller().minutesLeftNow = 60;
  WriteSfdoorsDat();
  EXPECT_EQ(ReadFile(Path("SFDOORS.DAT")), Join(lines));
}

// A carried line keeps the board's form only while the door leaves its value alone: one the
// sysop changed goes back in the door's form.
TEST_F(WriteBackTest, DoorSysLinesTheSysopChangedGoBackInTheDoorsForm) {
  std::vector<std::string> lines = Lines(Fixture("DOOR.SYS"));
  lines[3] = "01";
  lines[5] = "y";
  lines[6] = "y";
  lines[14] = "0100";
  WriteFile(Path("DOOR.SYS"), Join(lines));
  Caller().dropFilePath = Path("DOOR.SYS");
  ReadDoorSys();
  Caller().minutesLeftNow = Caller().minutesLeft;
  Caller().printerOn = -1;
  Caller().securityLevel = 110;
  WriteDoorSys();
  lines[6] = "Y";
  lines[14] = "110";
  lines[16] = "12-20-95";  // the date's separators are always the door's
  EXPECT_EQ(ReadFile(Path("DOOR.SYS")), Join(lines));
}

TEST_F(WriteBackTest, TribbsLocalSpeedsAndFlags) {
  std::vector<std::string> lines = Lines(Fixture("TRIBBS.SYS"));
  lines[12] = "0";
  lines[13] = "0";
  WriteFile(Path("TRIBBS.SYS"), Join(lines));
  Caller().dropFilePath = Path("TRIBBS.SYS");
  ReadTribbsSys();
  Caller().minutesLeftNow = 60;
  Caller().ansiEnabled = 0;  // terminal detection found none
  WriteTribbsSys();
  lines[5] = "N";
  EXPECT_EQ(ReadFile(Path("TRIBBS.SYS")), Join(lines));
}

class PcboardWriteBackTest : public WriteBackTest {
 protected:
  // Lays out fresh copies of the files and sets the path, but doesn't reset Caller(). A test that
  // visits more than once has to do that first, because the reset would clear the path.
  void Visit(const std::string& drop) {
    Copy("PCBOARD.SYS");
    Copy("PCBOARD.DAT");
    Copy("USERS");
    if (drop == "USERS.SYS") {
      std::string users = Fixture("USERS.SYS");
      PutInt16(users, userssys::kExpiryDay, 0);  // the door computes it
      WriteFile(Path("USERS.SYS"), users);
    }
    Caller().dropFilePath = Path(drop);
  }
  // Works on its own copy of the image and returns it, so calls can be nested to set several
  // fields in one expression.
  static std::string WithInt16(std::string image, Field field, int value) {
    PutInt16(image, field, value);
    return image;
  }
};

TEST_F(PcboardWriteBackTest, PcboardSysChangesOnlyTheMinutes) {
  Visit("PCBOARD.SYS");
  ReadPcboardSys();
  SpendTime();
  WritePcboardSys();
  std::string expected = Fixture("PCBOARD.SYS");
  PutInt16(expected, pcbsys::kMinutesUsed, 25);
  PutInt16(expected, pcbsys::kMinutesLeft, 35);
  EXPECT_EQ(ReadFile(Path("PCBOARD.SYS")), expected);
  // The user record goes back to USERS too, so equality here shows that the values read from it
  // return in the same bytes.
  EXPECT_EQ(ReadFile(Path("USERS")), Fixture("USERS"));
  EXPECT_THAT(Names(), UnorderedElementsAreArray({"PCBOARD.SYS", "PCBOARD.DAT", "USERS"}));
}

TEST_F(PcboardWriteBackTest, PcboardSysTakesTheSysopsToggles) {
  Visit("PCBOARD.SYS");
  ReadPcboardSys();
  SpendTime();
  CallerRecord& c = Caller();
  c.localDisplay = 0;
  c.printerOn = -1;
  c.pageOn = 0;
  c.alarmOn = -1;
  c.exitRequest = "X";
  c.languageExt = " SPA";
  c.securityLevel = 110;  // the sysop's level keys
  WritePcboardSys();
  const std::string sys = ReadFile(Path("PCBOARD.SYS"));
  // Four switches of two characters each, then the exit request: " 0", "-1", " 0", "-1" and "X"
  // make the nine bytes.
  EXPECT_EQ(sys.substr(0, 9), " 0-1 0-1X");
  // The leading blank of " SPA" is dropped and the text filled up on the right to four characters.
  EXPECT_EQ(sys.substr(pcbsys::kLanguage.offset, 4), "SPA ");
  // USERS holds records of 400 bytes and the caller's is the second, so its fields start at 400.
  // The level is a single byte, read as unsigned to stay clear of sign extension.
  EXPECT_EQ(
      static_cast<unsigned char>(ReadFile(Path("USERS"))[400 + pcbuser::kSecurityLevel.offset]),
      110);
}

TEST_F(PcboardWriteBackTest, UserRecordFieldsGoBackInTheirPlaces) {
  Visit("PCBOARD.SYS");
  ReadPcboardSys();
  CallerRecord& c = Caller();
  c.city = "A CITY NAME LONGER THAN TWENTY-FOUR";
  c.lastCallDate = "03-21-95";
  c.pageLength = 255;
  c.timesOn = 43;
  WritePcboardSys();
  const std::string users = ReadFile(Path("USERS"));
  ASSERT_EQ(users.size(), 1200u);
  const std::string record = users.substr(400, 400);
  // The field is 24 characters wide; the longer name is cut there, which leaves the blank after
  // THAN as its last character.
  EXPECT_EQ(record.substr(pcbuser::kCity.offset, 24), "A CITY NAME LONGER THAN ");
  // The record's date is MM-DD-YY, the file's YYMMDD, so 03-21-95 turns into 950321.
  EXPECT_EQ(record.substr(pcbuser::kLastCallDate.offset, 6), "950321");
  EXPECT_EQ(GetByte(record, pcbuser::kPageLength), 255);
  EXPECT_EQ(GetInt16(record, pcbuser::kTimesOn), 43);
  // The other users' records are untouched.
  EXPECT_EQ(users.substr(0, 400), Fixture("USERS").substr(0, 400));
  EXPECT_EQ(users.substr(800), Fixture("USERS").substr(800));
}

TEST_F(PcboardWriteBackTest, AValueWithoutACharacterWritesNothing) {
  struct Case {
    const char* drop;
    int securityLevel;
    int pageLength;
    size_t userRecordByte;  // of the field that cannot hold its value
  };
  // One byte holds 0 to 255, so 256, 300, 999 and -1 don't fit. The other value of a case stays in
  // range, which makes clear which field refused.
  const Case cases[] = {
      {"PCBOARD.SYS", 256, 24, pcbuser::kSecurityLevel.offset},
      {"PCBOARD.SYS", 100, 256, pcbuser::kPageLength.offset},
      {"PCBOARD.SYS", -1, 24, pcbuser::kSecurityLevel.offset},
      {"USERS.SYS", 300, 24, pcbuser::kSecurityLevel.offset},
      {"USERS.SYS", 100, 999, pcbuser::kPageLength.offset},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    Visit(test.drop);
    const std::string drop = test.drop;
    drop == "USERS.SYS" ? ReadUsersSys() : ReadPcboardSys();
    // Taken from disk and not from the fixture, because Visit changes the expiry day in USERS.SYS.
    const std::string before = ReadFile(Path(test.drop));
    SpendTime();
    Caller().securityLevel = test.securityLevel;
    Caller().pageLength = static_cast<int16_t>(test.pageLength);
    const std::optional<DoorError> error =
        ErrorOf(drop == "USERS.SYS" ? WriteUsersSys : WritePcboardSys);
    ASSERT_TRUE(error) << test.drop << test.securityLevel;
    EXPECT_EQ(error->number, 5);
    // The user record is put together first, and refuses first.
    EXPECT_EQ(error->detail, "cannot write USERS: the field at byte " +
                                 std::to_string(test.userRecordByte) + " cannot hold its value");
    // A refusal must come before anything is written: a visit with one file updated and another
    // not would leave the board with files that disagree.
    EXPECT_EQ(ReadFile(Path("USERS")), Fixture("USERS"));
    EXPECT_EQ(ReadFile(Path("PCBOARD.SYS")), Fixture("PCBOARD.SYS"));
    EXPECT_EQ(ReadFile(Path(test.drop)), before);
  }
}

TEST_F(PcboardWriteBackTest, UsersSysVisit) {
  Visit("USERS.SYS");
  ReadUsersSys();
  SpendTime();
  Caller().minutesDeducted = 5;
  Caller().languageExt = "SPA";  // not written on a USERS.SYS visit
  // The clock is set between read and write, so the "10:40 " expected below is the time of the
  // write, not one carried over from the file.
  SetClock(10, 40);
  WriteUsersSys();
  // The fixture still has the expiry day that Visit set to zero in the file, so equality requires
  // the writer to fill it in again.
  std::string expected = Fixture("USERS.SYS");
  expected[userssys::kExitFlag.offset] = 1;
  expected.replace(userssys::kCallClock.offset, 6, "10:40 ");
  // The 25 minutes online are expected as they are; the 5 deducted minutes are neither added nor
  // subtracted.
  PutInt16(expected, userssys::kMinutesToday, 25);
  EXPECT_EQ(ReadFile(Path("USERS.SYS")), expected);
  EXPECT_EQ(static_cast<uint16_t>(GetInt16(ReadFile(Path("USERS.SYS")), {222, 2})), 34778);
  EXPECT_EQ(ReadFile(Path("PCBOARD.SYS")),
            WithInt16(WithInt16(Fixture("PCBOARD.SYS"), pcbsys::kMinutesUsed, 25),
                      pcbsys::kMinutesLeft, 35));
  EXPECT_EQ(ReadFile(Path("USERS")), Fixture("USERS"));
}

// On a USERS.SYS visit the user record's texts come from USERS.SYS, a blank as well as any
// other value: none is judged against the record's old text and lost to it.
TEST_F(PcboardWriteBackTest, UsersSysTextsReachTheUserRecordBlanksToo) {
  struct Case {
    Field usersSys;
    Field user;
  };
  const Case cases[] = {
      {userssys::kCity, pcbuser::kCity},
      {userssys::kDataPhone, pcbuser::kDataPhone},
      {userssys::kHomePhone, pcbuser::kHomePhone},
      {userssys::kComment, pcbuser::kComment},
  };
  for (const Case& test : cases) {
    for (const std::string text : {"", "NEW"}) {
      SCOPED_TRACE(std::to_string(test.user.offset) + " [" + text + "]");
      Caller() = CallerRecord{};
      // Copies the files anew, so USERS holds its old text again and a value from the previous
      // pass can't make this one succeed.
      Visit("USERS.SYS");
      std::string users = ReadFile(Path("USERS.SYS"));
      PutText(users, test.usersSys, text);
      WriteFile(Path("USERS.SYS"), users);
      ReadUsersSys();
      SpendTime();
      WriteUsersSys();
      const std::string record = ReadFile(Path("USERS")).substr(400, 400);
      // The padding goes to the width of the field in USERS, which need not be that of the
      // USERS.SYS field the text came from.
      EXPECT_EQ(GetText(record, test.user), text + std::string(test.user.width - text.size(), ' '));
    }
  }
}

TEST_F(PcboardWriteBackTest, UsersSys1450KeepsItsShortRecord) {
  Visit("USERS.SYS");
  // Cut to 258 bytes and marked as version 1450; the writer must return that length and not extend
  // the file to the longer layout.
  std::string users = Fixture("USERS.SYS").substr(0, 258);
  PutInt16(users, userssys::kVersion, 1450);
  WriteFile(Path("USERS.SYS"), users);
  ReadUsersSys();
  Caller().expirationDate = "991231";
  Caller().alias = "Never written";
  WriteUsersSys();
  const std::string written = ReadFile(Path("USERS.SYS"));
  ASSERT_EQ(written.size(), 258u);
  // The years 1900 to 1999 have 36500 days plus 24 leap days, so 31 December 1999 is day 36524,
  // counting 1 January 1900 as day 1. That is above 32767, the limit of a signed 16-bit number,
  // hence the cast.
  EXPECT_EQ(static_cast<uint16_t>(GetInt16(written, userssys::kExpiryDay)), 36524);
  EXPECT_EQ(written.substr(0, 39), users.substr(0, 39));
}

}  // namespace
