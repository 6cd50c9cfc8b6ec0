// Every reader on drop files cut short at every line or byte: an error report, never garbage.

#include <gtest/gtest.h>

#include "door/dropfiles/pcboard_formats.h"
#include "door/dropfiles/text_formats.h"
#include "drop_fixture.h"

namespace {

// Every reader, given an empty or cut-off file of its format, either reads the missing part as
// empty or ends through ProgramEnd or a DoorError; nothing else escapes and nothing is read
// outside the data (the sanitizer build checks the latter).
class TruncatedTest : public DropTest {
 protected:
  void ExpectOrderlyEnd(void (*reader)(), const std::string& what) {
    try {
      reader();
    } catch (const ProgramEnd&) {
    } catch (const ToldEnd&) {
    } catch (const DoorError&) {
    } catch (const std::exception& other) {
      ADD_FAILURE() << what << ": " << other.what();
    }
  }
  // The cuts tried on a file: empty, one byte, half, all but the last byte.
  static std::vector<std::string> Cuts(const std::string& content) {
    return {"", content.substr(0, 1), content.substr(0, content.size() / 2),
            content.substr(0, content.size() - 1)};
  }
};

TEST_F(TruncatedTest, TextFormats) {
  struct Case {
    const char* name;
    void (*reader)();
  };
  const Case cases[] = {
      {"DOOR.SYS", ReadDoorSys},       {"CALLINFO.BBS", ReadCallinfoBbs},
      {"CHAIN.TXT", ReadChainTxt},     {"DORINFO1.DEF", ReadDorinfoDef},
      {"SFDOORS.DAT", ReadSfdoorsDat}, {"USERINFO.DAT", ReadUserinfoDat},
      {"GTUSER.BBS", ReadGtuserBbs},   {"TRIBBS.SYS", ReadTribbsSys},
      {"DOOR32.SYS", ReadDoor32Sys},
  };
  for (const Case& test : cases) {
    const std::vector<std::string> cuts = Cuts(Fixture(test.name));
    for (size_t i = 0; i < cuts.size(); ++i) {
      Caller() = CallerRecord{};
      WriteFile(Path(test.name), cuts[i]);
      Caller().dropFilePath = Path(test.name);
      ExpectOrderlyEnd(test.reader, std::string(test.name) + " cut " + std::to_string(i));
    }
  }
}

TEST_F(TruncatedTest, TextFormatsReadShortFilesAsEmptyLines) {
  struct Case {
    const char* name;
    void (*reader)();
  };
  const Case cases[] = {
      {"DOOR.SYS", ReadDoorSys},       {"CALLINFO.BBS", ReadCallinfoBbs},
      {"CHAIN.TXT", ReadChainTxt},     {"DORINFO1.DEF", ReadDorinfoDef},
      {"SFDOORS.DAT", ReadSfdoorsDat}, {"USERINFO.DAT", ReadUserinfoDat},
      {"TRIBBS.SYS", ReadTribbsSys},   {"DOOR32.SYS", ReadDoor32Sys},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    WriteFile(Path(test.name), Lines(Fixture(test.name)).front() + "\r\n");
    Caller().dropFilePath = Path(test.name);
    test.reader();
    EXPECT_EQ(Caller().securityLevel, 0) << test.name;
    EXPECT_EQ(Caller().minutesLeft, 0) << test.name;
  }
}

TEST_F(TruncatedTest, PcboardFamily) {
  struct Case {
    const char* cut;  // the file that is cut
    const char* drop;
    void (*reader)();
  };
  const Case cases[] = {
      {"PCBOARD.SYS", "PCBOARD.SYS", ReadPcboardSys},
      {"PCBOARD.DAT", "PCBOARD.SYS", ReadPcboardSys},
      {"USERS", "PCBOARD.SYS", ReadPcboardSys},
      {"USERS.SYS", "USERS.SYS", ReadUsersSys},
      {"PCBOARD.SYS", "USERS.SYS", ReadUsersSys},
      {"PCBOARD.DAT", "USERS.SYS", ReadUsersSys},
      {"USERS", "USERS.SYS", ReadUsersSys},
  };
  for (const Case& test : cases) {
    const std::vector<std::string> cuts = Cuts(Fixture(test.cut));
    for (size_t i = 0; i < cuts.size(); ++i) {
      Caller() = CallerRecord{};
      for (const char* name : {"PCBOARD.SYS", "PCBOARD.DAT", "USERS", "USERS.SYS"}) Copy(name);
      WriteFile(Path(test.cut), cuts[i]);
      Caller().dropFilePath = Path(test.drop);
      ExpectOrderlyEnd(test.reader,
                       std::string(test.drop) + " with " + test.cut + " cut " + std::to_string(i));
    }
  }
}

}  // namespace
