// The logs' last resort: a line on standard error unless standard error is one of the screens.

#include "datafiles/system_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "common/standard_error.h"
#include "common/work_dir.h"

namespace {

TEST(SystemLogTest, TheLineReachesStandardErrorUnlessItIsAScreen) {
  const ScopedWorkDir work;
  const int elsewhere = ::open("elsewhere.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  struct Case {
    const char* name;
    bool stderrIsAScreen;
  };
  for (const Case& test : {Case{"another file", false}, Case{"the link's file", true}}) {
    SCOPED_TRACE(test.name);
    const ScopedStandardError error;
    // Another descriptor of the very file standard error writes is the same screen.
    const int same = ::open(error.path.c_str(), O_WRONLY | O_CLOEXEC);
    const std::array<int, 3> screens = {-1, test.stderrIsAScreen ? same : elsewhere, 99999};
    LogWhereTheSysopLooks("Hinjo: ERROR # 70 in Line 0", screens);
    EXPECT_EQ(error.Written(), test.stderrIsAScreen ? "" : "Hinjo: ERROR # 70 in Line 0\n");
    ::close(same);
  }
  ::close(elsewhere);
}

TEST(SystemLogTest, SameFileIsTheFilesIdentityNotTheDescriptorsNumber) {
  const ScopedWorkDir work;
  const int first = ::open("a.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const int again = ::open("a.txt", O_RDONLY | O_CLOEXEC);
  const int other = ::open("b.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_TRUE(SameFileAsAny(first, std::array<int, 2>{other, again}));
  EXPECT_FALSE(SameFileAsAny(first, std::array<int, 2>{other, -1}));
  ::close(other);
  EXPECT_FALSE(SameFileAsAny(other, std::array<int, 1>{first}));  // a closed descriptor
  ::close(first);
  ::close(again);
}

// A program started with standard I/O closed (by a mailer or cron): each closed one becomes
// /dev/null, so the next file opened cannot take descriptor 2 and a log line land in it.
TEST(SystemLogTest, ClosedStandardDescriptorsBecomeDevNull) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(STDIN_FILENO);
    ::close(STDERR_FILENO);
    KeepStandardDescriptorsTaken();
    struct stat null {};
    ::stat("/dev/null", &null);
    int wrong = 0;
    for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
      struct stat seen {};
      if (::fstat(fd, &seen) != 0 || seen.st_rdev != null.st_rdev) ++wrong;
    }
    // The next file opened takes a number above standard I/O.
    const int next = ::open("/dev/null", O_RDONLY);
    ::_exit(wrong == 0 && next > STDERR_FILENO ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
