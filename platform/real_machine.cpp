// The real machine: terminal modes and their restoring on every way out, the door's own signal
// handling (a board's hang-up signals recorded, waits woken by them), the keyboard through the
// key decoder, the console's writes held for the next wait, the waits in poll() (each watching
// the caller's link for a hang-up) and the shell.

#include "platform/real_machine.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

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
constexpr std::string_view kTerminalRestore = "\x1b[0m\x1b[r\x1b[?25h\x1b[25;1H\r\n";
constexpr int kEscWaitMs = 50;
// Beyond this the console's held bytes go out without waiting for the door to wait.
constexpr size_t kConsoleHoldLimit = 64UL * 1024;
constexpr size_t kKeyboardChunk = 256;
// What a wait reads as the caller's link hanging up.
constexpr short kHangupEvents = POLLHUP | POLLERR | POLLNVAL | POLLRDHUP;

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
  if (terminalShown) WriteAll(consoleFd, kTerminalRestore.data(), kTerminalRestore.size());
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

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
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

// The sysop's terminal, or (fd -1) nothing but the screen copy. What it is given waits for the
// next flush, so that a reply reaches it in one write.
class TerminalConsole : public LocalConsole {
 public:
  TerminalConsole(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}
  // Bytes that go out at once, after what is held.
  void Send(std::string_view bytes) {
    Flush();
    if (fd_ >= 0) WriteAll(fd_, bytes.data(), bytes.size());
  }
  void Flush() override {
    if (fd_ >= 0 && !held_.empty()) WriteAll(fd_, held_.data(), held_.size());
    held_.clear();
  }

 protected:
  void Emit(std::string_view bytes) override {
    if (fd_ < 0) return;
    held_.append(bytes);
    if (held_.size() >= kConsoleHoldLimit) Flush();
  }
  [[nodiscard]] bool Utf8() const override { return utf8_; }

 private:
  int fd_;
  bool utf8_;
  std::string held_;
};

// The descriptors of one wait: the wake pipe, what the wait is for, and the caller's link, whose
// hang-up ends the wait whatever it waits for.
class PollSet {
 public:
  // The place of `fd` in the set, its events added; -1 for no descriptor.
  int Add(int fd, short events) {
    if (fd < 0) return -1;
    for (size_t i = 0; i < count_; ++i) {
      if (fds_[i].fd == fd) {
        fds_[i].events = static_cast<short>(fds_[i].events | events);
        return static_cast<int>(i);
      }
    }
    fds_[count_] = pollfd{fd, events, 0};
    return static_cast<int>(count_++);
  }
  void AddLink(int in, int out) {
    linkIn_ = Add(in, POLLRDHUP);  // sockets tell an orderly close; the others a hang-up
    linkOut_ = Add(out, 0);
  }
  // Any signal ends the wait early.
  void Wait(int ms) { ::poll(fds_.data(), count_, ms); }
  [[nodiscard]] bool Has(int at, short events) const {
    return at >= 0 && (fds_[static_cast<size_t>(at)].revents & events) != 0;
  }
  [[nodiscard]] bool LinkHungUp() const {
    return Has(linkIn_, kHangupEvents) || Has(linkOut_, kHangupEvents);
  }

 private:
  std::array<pollfd, 5> fds_{};
  size_t count_ = 0;
  int linkIn_ = -1;
  int linkOut_ = -1;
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
    console_.Flush();
  }

  ~RealMachine() override {
    console_.Flush();
    RestoreTerminal();
    RemoveSignals();
  }

  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

  // The broken-down time is worked out once a second: the input loop reads the clock often.
  LocalTime Now() override {
    const timespec now = ScaledTime();
    if (now.tv_sec != brokenDownSecond_) {
      localtime_r(&now.tv_sec, &brokenDown_);
      brokenDownSecond_ = now.tv_sec;
    }
    const tm& local = brokenDown_;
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

  bool HangupSignalled() override { return hangupSeen != 0; }
  [[nodiscard]] int ConsoleDescriptor() const override { return consoleFd_; }

  bool KeyWaiting() override {
    Pump();
    return decoder_.HasKey();
  }

  int ReadKey() override {
    Pump();
    return decoder_.NextKey();
  }

  LocalConsole& Console() override { return console_; }

  int DosMajorVersion() override { return 7; }

  std::string Environment(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? value : "";
  }

 protected:
  // One poll for the keyboard (when the console counts), the caller's byte, the wake pipe and
  // the link's hang-up; what it saw of the keyboard holds until the next wait. A wait for the
  // caller alone leaves the keyboard's bytes where they are, for the next wait that asks.
  void AwaitInput(int ms, int fd, bool console) override {
    if ((console && decoder_.HasKey()) || CallerGone()) return;
    PollSet polls;
    polls.Add(wakeReadFd, POLLIN);
    const int keyboard = console ? polls.Add(keyboard_, POLLIN) : -1;
    polls.Add(fd, POLLIN);
    polls.AddLink(LinkIn(), LinkOut());
    polls.Wait(Scaled(ms));
    if (polls.LinkHungUp()) LinkLost();
    if (!console) return;
    keyboardKnown_ = WaitCount();
    if (polls.Has(keyboard, POLLIN | POLLHUP | POLLERR)) ReadKeyboard();
    Pump();
  }

  void Pause(int ms) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(Scaled(ms));
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || CallerGone()) return;
      PollSet polls;
      const int wake = polls.Add(wakeReadFd, POLLIN);
      polls.AddLink(LinkIn(), LinkOut());
      polls.Wait(static_cast<int>(left));
      if (polls.LinkHungUp()) LinkLost();
      if (polls.Has(wake, POLLIN)) return;
    }
  }

  bool AwaitRoom(int fd, int ms) override {
    if (CallerGone()) return false;
    PollSet polls;
    polls.Add(wakeReadFd, POLLIN);
    const int out = polls.Add(fd, POLLOUT);
    polls.AddLink(LinkIn(), LinkOut());
    polls.Wait(ms);
    if (polls.Has(out, POLLOUT)) return !CallerGone();
    if (polls.LinkHungUp() || polls.Has(out, kHangupEvents)) LinkLost();
    return !CallerGone();
  }

  void Shell() override {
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
      std::array<char*, 2> argv = {shell.data(), nullptr};
      execvp(argv[0], argv.data());
      _exit(127);
    }
    // The shell is the sysop's: it runs to its end whatever the caller does meanwhile.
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

  // Moves what the keyboard has sent into the decoder. The keyboard is asked only when no wait
  // since the last asking has told, plus the short wait that tells a lone Esc from the start of
  // a key's sequence.
  void Pump() {
    if (keyboard_ >= 0 && keyboardKnown_ != WaitCount()) {
      keyboardKnown_ = WaitCount();
      if (KeyboardReady(0)) ReadKeyboard();
    }
    while (keyboard_ >= 0 && decoder_.Incomplete()) {
      if (KeyboardReady(kEscWaitMs)) {
        ReadKeyboard();
      } else {
        decoder_.NoMoreBytes();
      }
    }
  }

  [[nodiscard]] bool KeyboardReady(int ms) const {
    pollfd fd{keyboard_, POLLIN, 0};
    return poll(&fd, 1, ms) > 0;
  }

  // One read of what the keyboard has; a full read leaves the keyboard to be asked again.
  void ReadKeyboard() {
    std::array<char, kKeyboardChunk> bytes{};
    const ssize_t n = read(keyboard_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {  // the terminal went away: no more local keys
      keyboard_ = -1;
      decoder_.NoMoreBytes();
      return;
    }
    decoder_.Feed(std::string_view(bytes.data(), static_cast<size_t>(n)));
    if (static_cast<size_t>(n) == bytes.size()) keyboardKnown_ = kNotKnown;
  }

  static constexpr unsigned long kNotKnown = ~0UL;
  int rate_ = ClockRate();
  timespec start_ = RealTime();
  time_t brokenDownSecond_ = -1;
  tm brokenDown_{};
  int keyboard_;
  int consoleFd_;
  termios raw_{};
  TerminalConsole console_;
  KeyDecoder decoder_;
  unsigned long keyboardKnown_ = kNotKnown;  // the wait whose poll last told about the keyboard
};

}  // namespace

std::unique_ptr<Machine> MakeRealMachine(const RealMachineOptions& options) {
  return std::make_unique<RealMachine>(options);
}
