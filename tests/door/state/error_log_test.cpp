// HINJO.ERR's lines, and where they go when HINJO.ERR cannot take them.

#include "door/state/error_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/standard_error.h"
#include "door/visit/exit.h"
#include "door_fixture.h"

namespace {

class ErrorLogTest : public DoorFixture {};

TEST_F(ErrorLogTest, ALogThatCanBeWrittenTakesTheLineAndStandardErrorNothing) {
  const ScopedStandardError error;
  AppendErrorLog("Hinjo: one");
  AppendErrorLog("Hinjo: two");
  EXPECT_EQ(ReadFile("HINJO.ERR"), "Hinjo: one\r\nHinjo: two\r\n");
  EXPECT_EQ(error.Written(), "");
}

// Root writes any file whatever its mode, so a directory of that name stands for a folder the
// door cannot write.
TEST_F(ErrorLogTest, ALogThatCannotBeWrittenSendsTheReportersLinesToStandardError) {
  std::filesystem::create_directory("HINJO.ERR");
  const ScopedStandardError error;
  EXPECT_EQ(
      RunDoorProgram([] { ReportError(210, 70, "cannot open player.dat: Permission denied"); }), 0);
  const std::string written = error.Written();
  EXPECT_EQ(written.find("Hinjo: ERROR #  70  in Line 210  ON "), 0u) << written;
  EXPECT_NE(written.find("\nHinjo: cannot open player.dat: Permission denied ON "),
            std::string::npos)
      << written;
  EXPECT_EQ(written.find('\r'), std::string::npos);
  // The console shows the file as always.
  EXPECT_NE(LocalRow(22).find("cannot open player.dat: Permission denied"), std::string::npos);
}

TEST_F(ErrorLogTest, StandardErrorOnTheCallersLinkGetsNothing) {
  std::filesystem::create_directory("HINJO.ERR");
  const ScopedStandardError error;
  const int link = ::open(error.path.c_str(), O_RDWR | O_CLOEXEC);
  machine().AttachLink(nullptr, link, link);
  AppendErrorLog("Hinjo: not for the caller");
  machine().DetachLink(false);
  ::close(link);
  EXPECT_EQ(error.Written(), "");
}

}  // namespace
