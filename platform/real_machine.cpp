// The real machine: terminal modes and their restoring on every way out, the keyboard through
// the key decoder, the waits in poll() and the shell.

#include "platform/real_machine.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/key_decoder.h"

namespace {

// Reached from signal handlers, so plain data only.
volatile sig_atomic_t hangupSeen = 0;
volatile sig_atomic_t keyboardRaw = 0;    // the keyboard is in raw mode; savedModes holds its own
volatile sig_atomic_t terminalShown = 0;  // the console is a terminal
volatile sig_atomic_t keyboardFd = -1;
volatile sig_atomic_t consoleFd = -1;
volatile sig_atomic_t wakeWriteFd = -1;
int wakeReadFd = -1;
struct termios savedModes;

// How a board ends a door: each is a lost carrier, whatever the board had the door inherit.
// SIGINT and SIGQUIT cannot come from either terminal (both are raw), only from someone who
// wants the door to stop, and an orderly end keeps the drop file and the player file right.
constexpr std::array kHangupSignals{SIGHUP, SIGTERM, SIGINT, SIGQUIT};
// A write to a gone caller fails instead (a lost carrier too); the door sets no alarms, so a
// stray one must not end a visit without its write-back.
constexpr std::array kIgnoredSignals{SIGPIPE, SIGALRM};
// Faults: the terminal is restored and the signal does what it would have done.
constexpr std::array kFatalSignals{SIGSEGV, SIGABRT};

std::array<struct sigaction, kHangupSignals.size()> previousHangup;
std::array<struct sigaction, kIgnoredSignals.size()> previousIgnored;
std::array<struct sigaction, kFatalSignals.size()> previousFatal;
sigset_t previousMask;

// Colours off, whole-screen scroll region, cursor shown, and the prompt below the status line.
constexpr char kTerminalRestore[] = "\x1b[0m\x1b[r\x1b[?25h\x1b[25;1H\r\n";
constexpr int kEscWaitMs = 50;

// HINJO_TEST_CLOCK_RATE=N (2 to 1000) makes the machine's time pass N times as fast: the clock
// runs N seconds a second from the start, and sleeps and waits last 1/N of what they ask. Only
// whole-visit tests set it, to see a five-minute time-out in seconds; unset (or any other value)
// the clock is the system's.
int ClockRate() {
  const char* text = std::getenv("HINJO_TEST_CLOCK_RATE");
  if (text == nullptr) return 1;
  char* end = nullptr;
  const long rate = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || rate < 2 || rate > 1000) return 1;
  return static_cast<int>(rate);
}

timespec RealTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// Safe inside a signal handler.
void RestoreTerminal() {
  if (terminalShown) WriteAll(consoleFd, kTerminalRestore, sizeof kTerminalRestore - 1);
  terminalShown = 0;
  if (keyboardRaw) tcsetattr(keyboardFd, TCSANOW, &savedModes);
  keyboardRaw = 0;
}

// The pipe stays readable once written, so every wait that includes it, now or later, ends.
extern "C" void OnHangup(int /*signal*/) {
  const int saved = errno;
  hangupSeen = 1;
  if (wakeWriteFd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakeWriteFd, &byte, 1);
  }
  errno = saved;
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  RestoreTerminal();
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == signal) sigaction(signal, &previousFatal[i], nullptr);
  }
  // A real fault repeats on return and reaches the previous handler with its own details.
  if (signal != SIGSEGV || info == nullptr || info->si_code <= 0) raise(signal);
  errno = saved;
}

// Made once per process and kept for its life: a signal may arrive while a machine is
// replaced. A forked process makes its own, or a signal to it would wake its parent.
void OpenWakePipe() {
  static pid_t owner = 0;
  if (wakeReadFd >= 0 && owner == getpid()) return;
  if (wakeReadFd >= 0) {
    close(wakeReadFd);
    close(wakeWriteFd);
    wakeReadFd = -1;
    wakeWriteFd = -1;
  }
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeReadFd = ends[0];
  wakeWriteFd = ends[1];
  owner = getpid();
}

void InstallSignals() {
  OpenWakePipe();
  // SA_RESTART keeps reads, writes and lock waits going; the waits that must end (poll) are
  // never restarted, and they watch the wake pipe besides.
  struct sigaction hangup {};
  sigemptyset(&hangup.sa_mask);
  hangup.sa_handler = OnHangup;
  hangup.sa_flags = SA_RESTART;
  sigset_t unblock;
  sigemptyset(&unblock);
  for (size_t i = 0; i < kHangupSignals.size(); ++i) {
    sigaction(kHangupSignals[i], &hangup, &previousHangup[i]);
    sigaddset(&unblock, kHangupSignals[i]);
  }
  pthread_sigmask(SIG_UNBLOCK, &unblock, &previousMask);

  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  for (size_t i = 0; i < kIgnoredSignals.size(); ++i) {
    sigaction(kIgnoredSignals[i], &ignore, &previousIgnored[i]);
  }

  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO;
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &fatal, &previousFatal[i]);
  }
}

void RemoveSignals() {
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &previousFatal[i], nullptr);
  }
  for (size_t i = 0; i < kIgnoredSignals.size(); ++i) {
    sigaction(kIgnoredSignals[i], &previousIgnored[i], nullptr);
  }
  for (size_t i = 0; i < kHangupSignals.size(); ++i) {
    sigaction(kHangupSignals[i], &previousHangup[i], nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

termios RawModes(const termios& cooked) {
  termios raw = cooked;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Asks the locale for its codeset without leaving it set: character classes of a non-ASCII
// locale would change how the door upper-cases CP437 text.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return SameIgnoringCase(codeset, "UTF-8") || SameIgnoringCase(codeset, "UTF8");
}

// The sysop's terminal, or (fd -1) nothing but the screen copy.
class TerminalConsole : public LocalConsole {
 public:
  TerminalConsole(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}
  void Send(std::string_view bytes) { Emit(bytes); }

 protected:
  void Emit(std::string_view bytes) override {
    if (fd_ >= 0) WriteAll(fd_, bytes.data(), bytes.size());
  }
  bool Utf8() const override { return utf8_; }

 private:
  int fd_;
  bool utf8_;
};

class RealMachine : public Machine {
 public:
  explicit RealMachine(const RealMachineOptions& options)
      : keyboard_(!options.stdioIsCallerLink && isatty(options.keyboardFd) ? options.keyboardFd
                                                                           : -1),
        consoleFd_(!options.stdioIsCallerLink && isatty(options.consoleFd) ? options.consoleFd
                                                                           : -1),
        console_(consoleFd_, consoleFd_ >= 0 && LocaleIsUtf8()) {
    keyboardFd = keyboard_;
    consoleFd = consoleFd_;
    InstallSignals();
    if (keyboard_ >= 0 && tcgetattr(keyboard_, &savedModes) == 0) {
      raw_ = RawModes(savedModes);
      keyboardRaw = 1;
      tcsetattr(keyboard_, TCSANOW, &raw_);
    }
    terminalShown = consoleFd_ >= 0 ? 1 : 0;
    console_.SetWindow(1, 23);
  }

  ~RealMachine() override {
    RestoreTerminal();
    RemoveSignals();
  }

  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

  LocalTime Now() override {
    const timespec now = ScaledTime();
    tm local{};
    localtime_r(&now.tv_sec, &local);
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = std::min(local.tm_sec, 59);  // a leap second reads as the one before
    t.microsecond = static_cast<int>(now.tv_nsec / 1000);
    return t;
  }

  void WaitForInput(int ms, int fd) override {
    Pump();
    if (decoder_.HasKey()) return;
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    fds[count++] = pollfd{wakeReadFd, POLLIN, 0};
    if (keyboard_ >= 0) fds[count++] = pollfd{keyboard_, POLLIN, 0};
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    poll(fds.data(), count, Scaled(ms));  // any signal ends the wait early
    Pump();
  }

  void Sleep(int ms) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(Scaled(ms));
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || hangupSeen) return;
      pollfd wake{wakeReadFd, POLLIN, 0};
      if (poll(&wake, 1, static_cast<int>(left)) > 0) return;
    }
  }

  bool HangupSignalled() override { return hangupSeen != 0; }

  bool KeyWaiting() override {
    Pump();
    return decoder_.HasKey();
  }

  int ReadKey() override {
    Pump();
    return decoder_.NextKey();
  }

  LocalConsole& Console() override { return console_; }

  void RunShell() override {
    // Only a sysop at the local terminal gets a shell, never whoever is on the caller's link.
    if (keyboard_ < 0) return;
    std::string shell = Environment("SHELL");
    if (shell.empty()) shell = "/bin/sh";
    if (consoleFd_ >= 0) console_.Send("\x1b[r\x1b[?25h");
    tcsetattr(keyboard_, TCSANOW, &savedModes);

    struct sigaction ignore {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldInt {};
    struct sigaction oldQuit {};
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t child = fork();
    if (child == 0) {
      for (const int s : {SIGINT, SIGQUIT, SIGTERM, SIGSEGV, SIGABRT, SIGHUP, SIGPIPE, SIGALRM}) {
        signal(s, SIG_DFL);
      }
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (keyboard_ != STDIN_FILENO) dup2(keyboard_, STDIN_FILENO);
      if (consoleFd_ >= 0 && consoleFd_ != STDOUT_FILENO) {
        dup2(consoleFd_, STDOUT_FILENO);
        dup2(consoleFd_, STDERR_FILENO);
      }
      char* argv[] = {shell.data(), nullptr};
      execvp(argv[0], argv);
      _exit(127);
    }
    if (child > 0) {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    tcsetattr(keyboard_, TCSANOW, &raw_);
    console_.Resync();
  }

  int DosMajorVersion() override { return 7; }

  std::string Environment(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? value : "";
  }

 private:
  // A span of the machine's time as the real time it lasts.
  [[nodiscard]] int Scaled(int ms) const {
    if (ms <= 0) return 0;
    return std::max(1, ms / rate_);
  }

  [[nodiscard]] timespec ScaledTime() const {
    const timespec real = RealTime();
    if (rate_ == 1) return real;
    const long long startNs = start_.tv_sec * 1000000000LL + start_.tv_nsec;
    const long long realNs = real.tv_sec * 1000000000LL + real.tv_nsec;
    const long long ns = startNs + (realNs - startNs) * rate_;
    return timespec{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  }

  // Moves whatever the keyboard has sent into the decoder without blocking, except for the
  // short wait that tells a lone Esc from the start of a key's sequence.
  void Pump() {
    ReadAvailable(0);
    while (keyboard_ >= 0 && decoder_.Incomplete()) {
      if (!ReadAvailable(kEscWaitMs)) decoder_.NoMoreBytes();
    }
  }

  // True when bytes were read within `ms`.
  bool ReadAvailable(int ms) {
    bool got = false;
    while (keyboard_ >= 0) {
      pollfd fd{keyboard_, POLLIN, 0};
      const int ready = poll(&fd, 1, got ? 0 : ms);
      if (ready < 0 && errno == EINTR) return got;
      if (ready <= 0) return got;
      char bytes[256];
      const ssize_t n = read(keyboard_, bytes, sizeof bytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return got;
      if (n <= 0) {  // the terminal went away: no more local keys
        keyboard_ = -1;
        decoder_.NoMoreBytes();
        return got;
      }
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)));
      got = true;
    }
    return got;
  }

  int rate_ = ClockRate();
  timespec start_ = RealTime();
  int keyboard_;
  int consoleFd_;
  termios raw_{};
  TerminalConsole console_;
  KeyDecoder decoder_;
};

}  // namespace

std::unique_ptr<Machine> MakeRealMachine(const RealMachineOptions& options) {
  return std::make_unique<RealMachine>(options);
}

bool HangupSignalled() {
  return hangupSeen != 0;
}

int HangupWakeDescriptor() {
  return wakeReadFd;
}
