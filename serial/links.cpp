// The links over descriptors: buffered reads that ask the descriptor once a wait, writes held
// for one send that delivers every byte, the carrier from DCD, the end of input or a failed
// write, and the choice of link by HINJO_PORT.

#include "serial/links.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/machine.h"
#include "serial/telnet.h"

namespace {

// A caller who takes no byte for this long is treated as gone rather than hanging the door.
constexpr std::chrono::seconds kWriteStallLimit{60};
constexpr size_t kReadChunk = 4096;
constexpr int kReadsPerFill = 16;
constexpr size_t kBufferLimit = 64UL * 1024;  // beyond it bytes wait in the system's buffer
constexpr unsigned long kNotKnown = ~0UL;

bool IsSocket(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsOpen(int fd) {
  return fd >= 0 && ::fcntl(fd, F_GETFL) >= 0;
}

bool HasModemLines(int fd) {
  int bits = 0;
  return ::ioctl(fd, TIOCMGET, &bits) == 0;
}

bool IsTcp(int fd) {
  int protocol = 0;
  socklen_t size = sizeof protocol;
  return ::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) == 0 &&
         protocol == IPPROTO_TCP;
}

// Raw input and output; character size, parity and speed stay as the board set them.
void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// Whether a write that raises SIGPIPE merely fails: the real machine ignores the signal for its
// whole life, and then a write needs no guard.
bool SigpipeIgnored() {
  struct sigaction action {};
  return ::sigaction(SIGPIPE, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// A write to a pipe whose reader is gone must fail with EPIPE, not end the program, even when
// SIGPIPE has its default action: the signal is blocked around the write and a SIGPIPE it
// caused is taken back before unblocking.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  const ssize_t n = ::write(fd, data, size);
  const int err = errno;
  if (n < 0 && err == EPIPE && !alreadyPending) {
    const timespec zero{};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

// Non-blocking mode on an inherited descriptor for as long as the link holds it.
class NonBlockingWhileAttached {
 public:
  explicit NonBlockingWhileAttached(int fd) : fd_(fd), saved_(::fcntl(fd, F_GETFL)) {
    if (saved_ >= 0 && (saved_ & O_NONBLOCK) == 0) {
      changed_ = ::fcntl(fd_, F_SETFL, saved_ | O_NONBLOCK) == 0;
    }
  }
  ~NonBlockingWhileAttached() {
    if (changed_) ::fcntl(fd_, F_SETFL, saved_);
  }
  NonBlockingWhileAttached(const NonBlockingWhileAttached&) = delete;
  NonBlockingWhileAttached& operator=(const NonBlockingWhileAttached&) = delete;

 private:
  int fd_;
  int saved_;
  bool changed_ = false;
};

// TCP_NODELAY on an inherited TCP socket for as long as the link holds it, so that a reply sent
// in one write leaves at once instead of waiting for the caller's delayed acknowledgement.
class NoDelayWhileAttached {
 public:
  explicit NoDelayWhileAttached(int fd) : fd_(fd) {
    socklen_t size = sizeof saved_;
    if (!IsTcp(fd) || ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &saved_, &size) != 0) return;
    const int on = 1;
    changed_ = saved_ == 0 && ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
  }
  ~NoDelayWhileAttached() {
    if (changed_) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &saved_, sizeof saved_);
  }
  NoDelayWhileAttached(const NoDelayWhileAttached&) = delete;
  NoDelayWhileAttached& operator=(const NoDelayWhileAttached&) = delete;

 private:
  int fd_;
  int saved_ = 0;
  bool changed_ = false;
};

struct LinkSetup {
  int in = -1;
  int out = -1;
  bool owned = false;  // the link opened the descriptor and closes it; else it only detaches
  bool telnet = false;
};

// A link over one descriptor (or an input and an output one): buffered non-blocking reads,
// writes held for one send that delivers every byte, and the carrier taken from DCD where the
// terminal watches its modem lines, otherwise from the end of input, a reset or a failed write
// (and, in the machine's waits, a hang-up).
class DescriptorLink final : public SerialLink {
 public:
  explicit DescriptorLink(const LinkSetup& setup);
  ~DescriptorLink() override;
  DescriptorLink(const DescriptorLink&) = delete;
  DescriptorLink& operator=(const DescriptorLink&) = delete;

  bool ByteWaiting() override;
  int ReadByte() override;
  bool Write(std::string_view bytes) override;
  bool Flush() override;
  bool CarrierLost() override;
  void FlushInput() override;
  [[nodiscard]] int PollDescriptor() const override { return setup_.in; }
  [[nodiscard]] int OutputDescriptor() const override { return setup_.out; }
  [[nodiscard]] bool DescriptorsStayOpen() const override { return !setup_.owned; }

  // Sends bytes at once as they are, without the telnet doubling (the link's own negotiation).
  bool SendRaw(std::string_view bytes) { return !gone_ && Deliver(bytes); }

 private:
  [[nodiscard]] size_t Buffered() const { return pending_.size() - next_; }
  ssize_t ReadSome(char* data, size_t size) const;
  ssize_t SendSome(const char* data, size_t size) const;
  void Take(const char* data, size_t size);
  void Fill(bool evenIfKnown = false);
  bool Deliver(std::string_view bytes);

  LinkSetup setup_;
  bool socketIn_;
  bool socketOut_;
  bool plainWrites_;  // a write raises no SIGPIPE that would end the program
  bool watchDcd_{false};
  bool gone_ = false;
  std::string pending_;
  size_t next_ = 0;
  std::string held_;
  // The machine's wait after which the input was read dry, and DCD last asked: neither is asked
  // again before the next wait.
  unsigned long drainedAt_ = kNotKnown;
  unsigned long dcdAskedAt_ = kNotKnown;
  TelnetInput telnetInput_;
  std::unique_ptr<NonBlockingWhileAttached> inMode_;
  std::unique_ptr<NonBlockingWhileAttached> outMode_;
  std::unique_ptr<NoDelayWhileAttached> noDelay_;
};

DescriptorLink::DescriptorLink(const LinkSetup& setup)
    : setup_(setup),
      socketIn_(IsSocket(setup.in)),
      socketOut_(IsSocket(setup.out)),
      plainWrites_(::isatty(setup.out) == 1 || SigpipeIgnored()) {
  termios t{};
  if (::isatty(setup_.in) == 1 && ::tcgetattr(setup_.in, &t) == 0) {
    watchDcd_ = (t.c_cflag & CLOCAL) == 0 && HasModemLines(setup_.in);
  }
  if (!setup_.owned && !socketIn_) inMode_ = std::make_unique<NonBlockingWhileAttached>(setup_.in);
  if (!setup_.owned && !socketOut_ && setup_.out != setup_.in) {
    outMode_ = std::make_unique<NonBlockingWhileAttached>(setup_.out);
  }
  if (socketOut_) noDelay_ = std::make_unique<NoDelayWhileAttached>(setup_.out);
}

DescriptorLink::~DescriptorLink() {
  noDelay_.reset();
  outMode_.reset();  // restored in the reverse order, as the two may share their flags
  inMode_.reset();
  if (setup_.owned) ::close(setup_.in);
}

ssize_t DescriptorLink::ReadSome(char* data, size_t size) const {
  if (socketIn_) return ::recv(setup_.in, data, size, MSG_DONTWAIT);
  return ::read(setup_.in, data, size);
}

ssize_t DescriptorLink::SendSome(const char* data, size_t size) const {
  if (socketOut_) return ::send(setup_.out, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (plainWrites_) return ::write(setup_.out, data, size);
  return WriteWithoutSigpipe(setup_.out, data, size);
}

void DescriptorLink::Take(const char* data, size_t size) {
  if (next_ > 0 && next_ == pending_.size()) {
    pending_.clear();
    next_ = 0;
  } else if (next_ > kReadChunk) {
    pending_.erase(0, next_);
    next_ = 0;
  }
  if (setup_.telnet) {
    telnetInput_.Filter({data, size}, pending_);
  } else {
    pending_.append(data, size);
  }
}

// Reads what the descriptor has without waiting, unless it was read dry since the machine last
// waited: only a wait can bring more that the door would look at. A read shorter than asked
// for is taken as dry. End of file, a hang-up (EIO) and a reset end the link; the bytes already
// read stay readable.
void DescriptorLink::Fill(bool evenIfKnown) {
  const unsigned long wait = TheMachine().WaitCount();
  if (gone_ || (drainedAt_ == wait && !evenIfKnown)) return;
  for (int pass = 0; pass < kReadsPerFill && Buffered() < kBufferLimit; ++pass) {
    std::array<char, kReadChunk> chunk;
    const ssize_t n = ReadSome(chunk.data(), chunk.size());
    if (n > 0) {
      Take(chunk.data(), static_cast<size_t>(n));
      if (static_cast<size_t>(n) == chunk.size()) continue;
      drainedAt_ = wait;
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      drainedAt_ = wait;
      return;
    }
    gone_ = true;
    return;
  }
}

bool DescriptorLink::ByteWaiting() {
  if (Buffered() == 0) Fill();
  return Buffered() > 0;
}

int DescriptorLink::ReadByte() {
  if (!ByteWaiting()) return -1;
  return static_cast<unsigned char>(pending_[next_++]);
}

bool DescriptorLink::CarrierLost() {
  if (gone_) return true;
  const unsigned long wait = TheMachine().WaitCount();
  if (watchDcd_ && dcdAskedAt_ != wait) {
    dcdAskedAt_ = wait;
    int bits = 0;
    if (::ioctl(setup_.in, TIOCMGET, &bits) != 0 || (bits & TIOCM_CAR) == 0) gone_ = true;
  }
  Fill();
  return gone_;
}

void DescriptorLink::FlushInput() {
  pending_.clear();
  next_ = 0;
  Fill(true);
  pending_.clear();
  next_ = 0;
}

bool DescriptorLink::Write(std::string_view bytes) {
  if (gone_) return false;
  if (setup_.telnet) {
    held_ += TelnetOutput(bytes);
  } else {
    held_.append(bytes);
  }
  return true;
}

bool DescriptorLink::Flush() {
  if (held_.empty()) return true;
  const bool sent = !gone_ && Deliver(held_);
  held_.clear();
  return sent;
}

bool DescriptorLink::Deliver(std::string_view bytes) {
  using Clock = std::chrono::steady_clock;
  size_t done = 0;
  Clock::time_point lastProgress = Clock::now();
  while (done < bytes.size()) {
    const ssize_t n = SendSome(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      gone_ = true;  // EPIPE, ECONNRESET, EIO after a hang-up
      return false;
    }
    const auto left = kWriteStallLimit - (Clock::now() - lastProgress);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // A caller who stopped reading: the wait for room ends when the caller goes, too.
    const int wait = static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
    if (wait <= 0 || !TheMachine().WaitForRoom(setup_.out, wait)) {
      gone_ = true;
      return false;
    }
  }
  return true;
}

// The terminal of a standard-I/O caller stays raw from the first open to the end of the program:
// between the close and the reopen of a port refresh a cooked terminal would echo the caller's
// keys and turn a Ctrl-C into a signal.
class StdioTerminalMode {
 public:
  ~StdioTerminalMode() { Restore(); }
  void Enter(int fd) {
    if (active_ && fd == fd_) return;
    Restore();
    termios raw{};
    if (::tcgetattr(fd, &saved_) != 0) return;
    raw = saved_;
    MakeRaw(raw);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return;
    fd_ = fd;
    active_ = true;
  }
  void Restore() {
    if (!active_) return;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    active_ = false;
  }

 private:
  int fd_ = -1;
  bool active_ = false;
  termios saved_{};
};

StdioTerminalMode& StdioTerminal() {
  static StdioTerminalMode mode;
  return mode;
}

// Character mode is asked for once per connection, not again on every port refresh.
bool FirstTelnetOpen(int fd) {
  static std::set<std::pair<dev_t, ino_t>> negotiated;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return negotiated.insert({st.st_dev, st.st_ino}).second;
}

// "12" of "fd:12"; -1 when it is not a descriptor number.
int DescriptorNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  int n = 0;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// What follows `prefix` when `name` begins with it in any case.
std::optional<std::string_view> AfterPrefix(std::string_view name, std::string_view prefix) {
  if (!SameIgnoringCase(name.substr(0, prefix.size()), prefix)) return std::nullopt;
  return name.substr(prefix.size());
}

bool IsLinkDescriptor(int fd, std::string_view linkName) {
  for (const std::string_view prefix : {"fd:", "telnet:"}) {
    if (const auto number = AfterPrefix(linkName, prefix)) return DescriptorNumber(*number) == fd;
  }
  if (linkName.empty() || linkName.front() != '/') return false;
  // The door opens the device afresh; the board's descriptor of it keeps the terminal up
  // meanwhile.
  struct stat device {};
  struct stat open {};
  return ::stat(std::string(linkName).c_str(), &device) == 0 && ::fstat(fd, &open) == 0 &&
         S_ISCHR(device.st_mode) && S_ISCHR(open.st_mode) && device.st_rdev == open.st_rdev;
}

std::vector<int> OpenDescriptorsAboveStandardIo() {
  std::vector<int> numbers;
  std::error_code error;
  std::filesystem::directory_iterator entry("/proc/self/fd", error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const int fd = DescriptorNumber(entry->path().filename().string());
    if (fd > STDERR_FILENO) numbers.push_back(fd);
  }
  if (!error) return numbers;
  // Without /proc every number up to the process's limit is tried.
  numbers.clear();
  const long limit = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
  for (int fd = STDERR_FILENO + 1; fd < limit; ++fd) {
    if (IsOpen(fd)) numbers.push_back(fd);
  }
  return numbers;
}

}  // namespace

void CloseDescriptorsBesideTheLink(std::string_view linkName) {
  // The list is whole before the first close: the directory's own descriptor is among them.
  for (const int fd : OpenDescriptorsAboveStandardIo()) {
    if (!IsLinkDescriptor(fd, linkName)) ::close(fd);
  }
}

std::unique_ptr<SerialLink> OpenDeviceLink(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return nullptr;
  }
  MakeRaw(t);
  t.c_iflag |= IXON | IXOFF;
  t.c_cflag |= CRTSCTS;
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);  // closing the port must not drop the caller
  if (HasModemLines(fd)) t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorLink>(LinkSetup{fd, fd, true, false});
}

std::unique_ptr<SerialLink> OpenDescriptorLink(int fd, bool telnetLink) {
  if (!IsOpen(fd)) return nullptr;
  auto link = std::make_unique<DescriptorLink>(LinkSetup{fd, fd, false, telnetLink});
  if (telnetLink && FirstTelnetOpen(fd)) link->SendRaw(CharacterModeRequest());
  return link;
}

std::unique_ptr<SerialLink> OpenStdioLink(int in, int out) {
  if (!IsOpen(in) || !IsOpen(out)) return nullptr;
  if (::isatty(in) == 1) StdioTerminal().Enter(in);
  return std::make_unique<DescriptorLink>(LinkSetup{in, out, false, false});
}

void RestoreStdioTerminal() {
  StdioTerminal().Restore();
}

std::unique_ptr<SerialLink> OpenLinkFromEnvironment(int port) {
  return OpenNamedLink(TheMachine().Environment("HINJO_PORT"), port);
}

std::unique_ptr<SerialLink> OpenNamedLink(std::string_view name, int port) {
  if (name.empty()) {
    if (port < 1) return nullptr;
    return OpenDeviceLink("/dev/ttyS" + std::to_string(port - 1));
  }
  if (name.front() == '/') return OpenDeviceLink(std::string(name));
  if (SameIgnoringCase(name, "stdio")) return OpenStdioLink(STDIN_FILENO, STDOUT_FILENO);
  if (const auto fd = AfterPrefix(name, "fd:"))
    return OpenDescriptorLink(DescriptorNumber(*fd), false);
  if (const auto fd = AfterPrefix(name, "telnet:")) {
    return OpenDescriptorLink(DescriptorNumber(*fd), true);
  }
  return nullptr;
}

std::string LinkNameOfHandle(long handle, bool telnetHandled) {
  if (handle == -1) return "stdio";
  if (handle < 0 || handle > INT_MAX || !IsOpen(static_cast<int>(handle))) return "";
  const int fd = static_cast<int>(handle);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "";
  const bool terminal = ::isatty(fd) == 1;
  if (!terminal && !S_ISSOCK(st.st_mode) && !S_ISFIFO(st.st_mode)) return "";
  if (fd == STDIN_FILENO || fd == STDOUT_FILENO) return "stdio";
  const std::string number = std::to_string(fd);
  if (S_ISSOCK(st.st_mode)) return (telnetHandled ? "fd:" : "telnet:") + number;
  if (terminal) {
    std::array<char, 256> name{};
    if (::ttyname_r(fd, name.data(), name.size()) == 0) return name.data();
  }
  return "fd:" + number;
}
