// The real machine on a pseudo-terminal: modes, keys, signals and the shell.

#include "platform/real_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

// The sysop's terminal is a pseudo-terminal whose master side the test holds.
class OnAPseudoTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    options_.keyboardFd = slave_;
    options_.consoleFd = slave_;
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  bool Canonical() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return (modes.c_lflag & ICANON) != 0;
  }
  // What the terminal received, read until `until` shows up (or two seconds pass).
  std::string Received(const std::string& until) {
    std::string got;
    while (got.find(until) == std::string::npos) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 2000) <= 0) break;
      char bytes[512];
      const ssize_t n = read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      got.append(bytes, static_cast<size_t>(n));
    }
    return got;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int master_ = -1;
  int slave_ = -1;
  RealMachineOptions options_;
};

TEST_F(OnAPseudoTerminal, RawModeAndRegionWhileTheMachineLives) {
  ASSERT_TRUE(Canonical());
  {
    const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
    EXPECT_FALSE(Canonical());
    EXPECT_NE(Received("\x1b[1;23r").find("\x1b[1;23r"), std::string::npos);
    EXPECT_EQ(machine->Console().Screen().ScrollBottom(), 23);
  }
  EXPECT_TRUE(Canonical());
  const std::string restore = Received("\x1b[?25h");
  EXPECT_NE(restore.find("\x1b[r"), std::string::npos);
  EXPECT_NE(restore.find("\x1b[?25h"), std::string::npos);
}

TEST_F(OnAPseudoTerminal, CallerOnStandardIoMeansNoLocalTerminal) {
  options_.stdioIsCallerLink = true;
  const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
  EXPECT_TRUE(Canonical());
  machine->Console().Write("not for the caller");
  EXPECT_EQ(machine->Console().Screen().Text(1, 1, 7), "not for");
  Type("x");
  EXPECT_FALSE(machine->KeyWaiting());
}

TEST_F(OnAPseudoTerminal, KeysAreDecodedAndTheConsoleReachesTheTerminal) {
  const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
  Received("\x1b[1;23r");
  Type("\x1b[Aq\x1b[21~\x7f");
  std::vector<int> keys;
  while (keys.size() < 4) {
    machine->WaitForInput(2000, -1);
    if (!machine->KeyWaiting()) break;
    while (machine->KeyWaiting()) keys.push_back(machine->ReadKey());
  }
  EXPECT_EQ(keys, (std::vector<int>{key::kUp, 'q', key::kF10, 8}));
  machine->Console().Write("\x1b[2;3H\x03\r\n");
  machine->SendHeldOutput();  // as the door's next wait does
  // The pty's output side is raw too: the line end arrives as sent.
  EXPECT_NE(Received("♥\r\n").find("\x1b[2;3H♥\r\n"), std::string::npos);
}

// The console holds what it is given until the door waits, but no more than 64 KiB: then it
// sends it all, in order, without a wait.
TEST_F(OnAPseudoTerminal, TheConsoleSendsWhatItHoldsAt64KiB) {
  const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
  Received("\x1b[1;23r");
  const std::string line = std::string(78, 'a') + "\r\n";
  std::string first;
  while (first.size() < 60 * 1024) first += line;
  machine->Console().Write(first);
  pollfd fd{master_, POLLIN, 0};
  EXPECT_EQ(poll(&fd, 1, 100), 0);  // held
  std::string rest;
  while (first.size() + rest.size() < 64 * 1024) rest += "b";
  std::string got;
  std::thread terminal([&] { got = Received(first + rest); });
  machine->Console().Write(rest);
  terminal.join();
  EXPECT_EQ(got, first + rest);
}

// A key waiting at the console neither ends a wait for the caller nor is lost by it: the wait
// lasts until the caller's byte, sent from another process a little later, comes. The bounds
// only tell a wait that ended at once or ran its course from one the byte ended.
TEST_F(OnAPseudoTerminal, AWaitForTheCallerSleepsThroughAConsoleKey) {
  const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
  Received("\x1b[1;23r");
  int link[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, link), 0);
  Type("k");
  machine->WaitForInput(2000, -1);
  ASSERT_TRUE(machine->KeyWaiting());
  const pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    usleep(100000);
    const ssize_t n = write(link[1], "x", 1);
    _exit(n == 1 ? 0 : 1);
  }
  const auto start = std::chrono::steady_clock::now();
  machine->WaitForCaller(20000, link[0]);
  const auto spent = std::chrono::steady_clock::now() - start;
  waitpid(caller, nullptr, 0);
  EXPECT_GE(spent, std::chrono::milliseconds(80));
  EXPECT_LT(spent, std::chrono::seconds(10));
  pollfd byte{link[0], POLLIN, 0};
  EXPECT_EQ(poll(&byte, 1, 0), 1);
  EXPECT_EQ(machine->ReadKey(), 'k');
  close(link[0]);
  close(link[1]);
}

TEST_F(OnAPseudoTerminal, FatalSignalRestoresTheTerminal) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
    raise(SIGABRT);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(Canonical());
  EXPECT_NE(Received("\x1b[?25h").find("\x1b[r"), std::string::npos);
}

// What one board hands its doors: these ignored and, for good measure, blocked.
constexpr int kInheritedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM};

void InheritIgnoredAndBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int s : kInheritedSignals) {
    signal(s, SIG_IGN);
    sigaddset(&blocked, s);
  }
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// A wait that would last long ends at once: the machine knows the caller is gone.
bool WaitEndsAtOnce(Machine& machine) {
  const auto start = std::chrono::steady_clock::now();
  machine.WaitForInput(20000, -1);
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
}

// Signals stick for the whole program, so each case runs in a child process of its own.
int StatusOfChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(OnAPseudoTerminal, HangupSignalsAreRecordedWhateverWasInherited) {
  for (const bool inherited : {false, true}) {
    for (const int sent : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
      SCOPED_TRACE(std::string(strsignal(sent)) + (inherited ? ", inherited ignored" : ""));
      const int status = StatusOfChild([&] {
        if (inherited) InheritIgnoredAndBlocked();
        const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
        if (machine->HangupSignalled() || machine->CallerGone()) return 2;
        raise(sent);
        raise(SIGPIPE);  // ignored: a failed write tells instead
        raise(SIGALRM);  // ignored: the door sets no alarms
        return machine->HangupSignalled() && machine->CallerGone() && WaitEndsAtOnce(*machine) ? 0
                                                                                               : 1;
      });
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
  EXPECT_TRUE(Canonical());
}

// A signal from another process some time into a long wait ends the wait, and every later wait
// returns at once. The bounds only tell an ended wait from one that ran its course.
TEST_F(OnAPseudoTerminal, AHangupSignalEndsSleepsAndWaits) {
  using Clock = std::chrono::steady_clock;
  constexpr int kLongMs = 20000;
  constexpr auto kEnded = std::chrono::seconds(10);
  const int status = StatusOfChild([&] {
    const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
    const pid_t door = getpid();
    const pid_t board = fork();
    if (board == 0) {
      usleep(50000);
      kill(door, SIGTERM);
      _exit(0);
    }
    const Clock::time_point start = Clock::now();
    machine->Sleep(kLongMs);
    const bool sleepEnded = Clock::now() - start < kEnded && machine->HangupSignalled();
    waitpid(board, nullptr, 0);
    const Clock::time_point later = Clock::now();
    machine->Sleep(kLongMs);
    machine->WaitForInput(kLongMs, -1);
    const bool laterAtOnce = Clock::now() - later < kEnded;
    return sleepEnded && laterAtOnce ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A folder of its own with the sysop's shell in it, a script; removed with the object.
class ShellFolder {
 public:
  ShellFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandral-shell-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~ShellFolder() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  ShellFolder(const ShellFolder&) = delete;
  ShellFolder& operator=(const ShellFolder&) = delete;
  [[nodiscard]] std::string File(const char* name) const { return (folder_ / name).string(); }
  // The shell's path, its script `body` written.
  [[nodiscard]] std::string Shell(const std::string& body) const {
    const std::string script = File("shell");
    std::ofstream(script) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(OnAPseudoTerminal, ShellRunsInCookedModeAndRawModeReturns) {
  const ShellFolder folder;
  const std::string seen = folder.File("seen");
  const std::string script = folder.Shell("stty -a > " + seen + "\n");
  const char* previous = std::getenv("SHELL");
  const std::string kept = previous != nullptr ? previous : "";
  setenv("SHELL", script.c_str(), 1);
  {
    const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
    machine->RunShell();
    EXPECT_FALSE(Canonical());
  }
  if (previous != nullptr) {
    setenv("SHELL", kept.c_str(), 1);
  } else {
    unsetenv("SHELL");
  }
  std::ifstream in(seen);
  const std::string modes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
}

// A caller who goes while the sysop is in the shell (the board's hang-up signal, or the link's
// hang-up, each from another process soon after the shell starts) leaves the shell to the sysop:
// it runs to its end, and then the machine says the caller is gone and waits end at once. The
// bound only tells an ended wait from one that ran its twenty seconds.
TEST_F(OnAPseudoTerminal, ACallerWhoGoesDuringTheShellLeavesItRunningToItsEnd) {
  const ShellFolder folder;
  const std::string ended = folder.File("ended");
  const std::string script = folder.Shell("sleep 0.5\necho ended > " + ended + "\n");
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "a hang-up signal" : "the link hung up");
    std::filesystem::remove(ended);
    const int status = StatusOfChild([&] {
      setenv("SHELL", script.c_str(), 1);
      const std::unique_ptr<Machine> machine = MakeRealMachine(options_);
      struct : HeldOutput {
        bool SendHeld() override { return true; }
      } held;
      int link[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, link) != 0) return 2;
      machine->AttachLink(&held, link[0], link[0]);
      const pid_t door = getpid();
      const pid_t other = fork();
      if (other == 0) {
        usleep(100000);
        if (signal) kill(door, SIGTERM);
        _exit(0);  // closes the caller's end of the link
      }
      if (!signal) close(link[1]);  // else the link's end stays open here: the signal alone
      machine->RunShell();
      waitpid(other, nullptr, 0);
      if (!std::filesystem::exists(ended)) return 3;  // the shell was cut short
      const auto start = std::chrono::steady_clock::now();
      machine->WaitForInput(20000, -1);
      const bool atOnce = std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
      return atOnce && machine->CallerGone() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(RealMachine, ClockReadsTheLocalTime) {
  RealMachineOptions options;
  options.keyboardFd = -1;
  options.consoleFd = -1;
  const std::unique_ptr<Machine> machine = MakeRealMachine(options);
  const LocalTime t = machine->Now();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_LT(SecondsOfDay(t), 86400);
  EXPECT_EQ(machine->DosMajorVersion(), 7);
  EXPECT_FALSE(machine->HangupSignalled());
}

// Seconds of the machine's clock and of the real one that a sleep and a wait of `ms` each take,
// with HINJO_TEST_CLOCK_RATE set to `rate` (unset when null).
struct Spent {
  double clock;
  double real;
};
Spent SleepAndWait(const char* rate, int ms) {
  if (rate != nullptr) {
    setenv("HINJO_TEST_CLOCK_RATE", rate, 1);
  } else {
    unsetenv("HINJO_TEST_CLOCK_RATE");
  }
  RealMachineOptions options;
  options.keyboardFd = -1;
  options.consoleFd = -1;
  const std::unique_ptr<Machine> machine = MakeRealMachine(options);
  unsetenv("HINJO_TEST_CLOCK_RATE");
  const auto realStart = std::chrono::steady_clock::now();
  const double clockStart = SecondsOfDay(machine->Now());
  machine->Sleep(ms);
  machine->WaitForInput(ms, -1);
  double clock = SecondsOfDay(machine->Now()) - clockStart;
  if (clock < 0) clock += 86400;
  const std::chrono::duration<double> real = std::chrono::steady_clock::now() - realStart;
  return {clock, real.count()};
}

TEST(RealMachine, ATestClockRateMakesTheMachinesTimePassFaster) {
  const Spent fast = SleepAndWait("100", 1500);
  EXPECT_GE(fast.clock, 3.0);
  EXPECT_LT(fast.real, fast.clock);
  // Anything but a whole number from 2 to 1000 leaves the clock as the system's.
  for (const char* rate : {static_cast<const char*>(nullptr), "1", "abc", "5000", "100x", ""}) {
    const Spent normal = SleepAndWait(rate, 20);
    EXPECT_GE(normal.real, 0.04) << (rate ? rate : "unset");
  }
}

}  // namespace
