// The caller's wire, measured on the real programs: a key's round trip in a hand over a
// pseudo-terminal, a socket pair, a loopback TCP telnet link and a pair of pipes on standard I/O
// (the way a board that converts runs a door), against a raw echo on the same
// kind of link, with keys 60 ms apart and back to back (median, p99, and the system calls per
// key that strace counts), and the start-up to the intro on a terminal that answers the door's
// question and on one that stays silent.
//
//   build/wire_bench [--bin DIR] [--keys N] [--rounds N] [--starts N] [--links LIST]
//
// DIR holds tandral, tandinit and the pictures (default: the folder of this program), so the
// same bench measures another build too; LIST names the links, of pty,socketpair,tcp,pipes
// (all).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPatienceMs = 20000;  // for a screen to show; a failure, never a figure
constexpr int kQuietMs = 300;       // a reply learnt is over once nothing came for this long
constexpr int kInheritedFd = 3;

struct Options {
  fs::path bin;
  int keys = 200;
  int rounds = 2;
  int starts = 3;
  std::string links = "pty,socketpair,tcp,pipes";
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "wire_bench: %s\n", what.c_str());
  std::exit(1);
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The caller, as the e2e tests' DOOR.SYS has them.
constexpr const char* kDoorSys =
    "COM1:\r\n38400\r\n8\r\n3\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nAda Lovelace\r\nLondon, UK\r\n"
    "555-0100\r\n555-0101\r\nSECRET\r\n110\r\n42\r\n12-20-95\r\n2700\r\n45\r\nGR\r\n24\r\nN\r\n"
    "1,2,3\r\n1\r\n12/31/99\r\n17\r\nZ\r\n3\r\n9\r\n0\r\n1024\r\n12/10/15\r\nC:\\PCB\\MAIN\r\n"
    "C:\\PCB\\GEN\r\nGrace Hopper\r\nCountess\r\n02:00\r\nY\r\nY\r\nY\r\n7\r\n0\r\n12/19/95\r\n"
    "09:30\r\n08:15\r\n10\r\n0\r\n120\r\n450\r\nMathematician\r\n4\r\n11\r\n";

// The door's directory of one visit: tandinit's files, the pictures, a configuration, a
// DOOR.SYS and a deal that is the same every time.
class DoorDirectory {
 public:
  explicit DoorDirectory(const fs::path& bin) {
    std::string pattern = (fs::temp_directory_path() / "tandral-wire-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("no temporary directory");
    path_ = pattern;
    for (const auto& entry : fs::directory_iterator(bin)) {
      if (entry.path().extension() == ".ans")
        fs::copy_file(entry.path(), path_ / entry.path().filename());
    }
    Run(bin / "tandinit");
    Write("tandral.cfg", Lines({(path_ / "DOOR.SYS").string(), "The Card Table", "Grace", "Hopper",
                                "0", "tandbull.ans", "tandbull.txt", "3", "2"}));
    Write("DOOR.SYS", kDoorSys);
    Write("player.dat", Today() + "\r\n 0 \r\n");
    std::string deal;
    for (const int value : Deal()) deal += " " + std::to_string(value) + " \r\n";
    for (const char* name : {"1.crd", "2.crd", "3.crd"}) Write(name, deal);
  }
  ~DoorDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  DoorDirectory(const DoorDirectory&) = delete;
  DoorDirectory& operator=(const DoorDirectory&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  static std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 16> text{};
    std::strftime(text.data(), text.size(), "%m-%d-%Y", &local);
    return text.data();
  }
  // Aces first, one on each pile, then ranks: every key of a hand has work to draw.
  static std::vector<int> Deal() {
    std::vector<int> values;
    for (int rank = 12; rank >= 0; --rank) {
      for (int suit = 0; suit < 4; ++suit) values.push_back(rank * 4 + suit + 1);
    }
    return values;
  }
  void Write(const char* name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  void Run(const fs::path& program) const {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(path_.c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      execl(program.c_str(), program.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("tandinit failed");
  }
  fs::path path_;
};

enum class LinkKind { kPty, kSocketPair, kTcpTelnet, kStdioPipes };
constexpr std::array<const char*, 4> kLinkWords = {"pty", "socketpair", "tcp", "pipes"};  // --links
constexpr std::array kLinkKinds = {LinkKind::kPty, LinkKind::kSocketPair, LinkKind::kTcpTelnet,
                                   LinkKind::kStdioPipes};

const char* LinkName(LinkKind kind) {
  switch (kind) {
    case LinkKind::kPty:
      return "pty (stdio)";
    case LinkKind::kSocketPair:
      return "socketpair (fd:3)";
    case LinkKind::kTcpTelnet:
      return "TCP telnet (telnet:3)";
    case LinkKind::kStdioPipes:
      return "pipes (stdio)";
  }
  return "";
}

// Both ends of a fresh link: the caller's, and the one the door (or the echo) gets; over pipes
// each end reads from one descriptor and writes to another.
struct Link {
  int caller = -1;
  int door = -1;
  int callerReads = -1;
  int doorWrites = -1;
  [[nodiscard]] int CallerIn() const { return callerReads >= 0 ? callerReads : caller; }
  [[nodiscard]] int DoorOut() const { return doorWrites >= 0 ? doorWrites : door; }
  void CloseDoorEnd() {
    for (int* fd : {&door, &doorWrites}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
  void Close() {
    CloseDoorEnd();
    for (int* fd : {&caller, &callerReads}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
};

Link OpenLink(LinkKind kind) {
  Link link;
  if (kind == LinkKind::kPty) {
    if (openpty(&link.caller, &link.door, nullptr, nullptr, nullptr) != 0) Fail("openpty");
    termios raw{};
    tcgetattr(link.door, &raw);
    cfmakeraw(&raw);
    tcsetattr(link.door, TCSANOW, &raw);
    return link;
  }
  if (kind == LinkKind::kSocketPair) {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0) Fail("socketpair");
    link.caller = ends[0];
    link.door = ends[1];
    return link;
  }
  if (kind == LinkKind::kStdioPipes) {
    std::array<int, 2> keys{};
    std::array<int, 2> screen{};
    if (pipe(keys.data()) != 0 || pipe(screen.data()) != 0) Fail("pipe");
    link = {keys[1], keys[0], screen[0], screen[1]};
    return link;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  if (bind(listener, any, size) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, any, &size) != 0) {
    Fail("loopback listener");
  }
  link.caller = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(link.caller, any, size) != 0) Fail("connect");
  link.door = accept(listener, nullptr, nullptr);
  close(listener);
  return link;
}

// The caller's terminal: what arrived, and an answer to the cursor-position request when it is
// one that answers.
class Caller {
 public:
  Caller(const Link& link, bool answers)
      : fd_(link.caller), in_(link.CallerIn()), answers_(answers) {}

  void Send(std::string_view bytes) const {
    if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      Fail("the caller's write");
    }
  }
  // Reads what arrives within `ms`; false when the link closed.
  bool Pump(int ms) {
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    std::array<char, 65536> chunk{};
    const ssize_t n = read(in_, chunk.data(), chunk.size());
    if (n <= 0) return false;
    received.append(chunk.data(), static_cast<size_t>(n));
    if (answers_) Answer();
    return true;
  }
  void WaitFor(std::string_view text, size_t from = 0) {
    const Clock::time_point start = Clock::now();
    while (received.find(text, from) == std::string::npos) {
      if (MicrosSince(start) > kPatienceMs * 1000.0 || !Pump(50)) {
        Fail("\"" + std::string(text) + "\" never came");
      }
    }
  }
  // Everything that comes until the link stays quiet.
  std::string Quiet() {
    const size_t from = received.size();
    for (;;) {
      const size_t before = received.size();
      Pump(kQuietMs);
      if (received.size() == before) return received.substr(from);
    }
  }
  // Sends `key` and reads until `reply` has arrived; the microseconds it took.
  double RoundTrip(std::string_view key, const std::string& reply) {
    const size_t from = received.size();
    const Clock::time_point start = Clock::now();
    Send(key);
    while (received.size() - from < reply.size()) {
      if (!Pump(kPatienceMs)) Fail("the link closed during a key");
    }
    const double took = MicrosSince(start);
    if (std::string_view(received).substr(from) != reply) ++mismatches;
    return took;
  }

  std::string received;
  int mismatches = 0;
  std::optional<Clock::time_point> lastAnswer;  // when the last request was answered

 private:
  // Every request that has come, answered in turn.
  void Answer() {
    for (;;) {
      const size_t at = received.find("\x1b[6n", answered_);
      if (at == std::string::npos) {
        answered_ = std::max(answered_, received.size() > 3 ? received.size() - 3 : 0);
        return;
      }
      answered_ = at + 4;
      Send("\x1b[1;1R");
      lastAnswer = Clock::now();
    }
  }
  int fd_;
  int in_;
  bool answers_;
  size_t answered_ = 0;
};

// A process on the door's end of a link: the door itself, or the raw echo.
class Process {
 public:
  Process() = default;
  ~Process() { Stop(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // `charset` is HINJO_CHARSET's value; empty: unset.
  void StartDoor(const fs::path& bin, const fs::path& dir, LinkKind kind, const Link& link,
                 const std::string& charset = "") {
    pid_ = fork();
    if (pid_ != 0) return;
    setsid();
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    if (kind == LinkKind::kPty || kind == LinkKind::kStdioPipes) {
      dup2(link.door, 0);
      dup2(link.DoorOut(), 1);
      setenv("HINJO_PORT", "stdio", 1);
    } else {
      dup2(null, 0);
      dup2(null, 1);
      dup2(link.door, kInheritedFd);
      setenv("HINJO_PORT", kind == LinkKind::kTcpTelnet ? "telnet:3" : "fd:3", 1);
    }
    dup2(null, 2);
    setenv("TERM", "ansi", 1);
    setenv("LANG", "C.UTF-8", 1);
    if (charset.empty()) {
      unsetenv("HINJO_CHARSET");
    } else {
      setenv("HINJO_CHARSET", charset.c_str(), 1);
    }
    const std::string program = (bin / "tandral").string();
    execl(program.c_str(), program.c_str(), "tandral.cfg", nullptr);
    _exit(127);
  }

  // Answers every byte with itself: poll, read, write.
  void StartEcho(const Link& link) {
    pid_ = fork();
    if (pid_ != 0) return;
    std::array<char, 4096> bytes{};
    for (;;) {
      pollfd p{link.door, POLLIN, 0};
      if (poll(&p, 1, -1) < 0) continue;
      const ssize_t n = read(link.door, bytes.data(), bytes.size());
      if (n <= 0) _exit(0);
      if (write(link.DoorOut(), bytes.data(), static_cast<size_t>(n)) != n) _exit(0);
    }
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  [[nodiscard]] pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// strace attached to a running process, counting its system calls until it is stopped.
class SyscallCount {
 public:
  explicit SyscallCount(pid_t traced) {
    std::string pattern = (fs::temp_directory_path() / "tandral-strace-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) Fail("no temporary file");
    close(fd);
    output_ = pattern;
    std::array<int, 2> messages{};
    if (pipe(messages.data()) != 0) Fail("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(messages[1], 2);
      const std::string target = std::to_string(traced);
      execlp("strace", "strace", "-c", "-p", target.c_str(), "-o", output_.c_str(), nullptr);
      _exit(127);
    }
    close(messages[1]);
    std::string said;
    std::array<char, 256> chunk{};
    while (said.find("attached") == std::string::npos) {
      const ssize_t n = read(messages[0], chunk.data(), chunk.size());
      if (n <= 0) Fail("strace did not attach (is it installed?)");
      said.append(chunk.data(), static_cast<size_t>(n));
    }
    close(messages[0]);
  }
  ~SyscallCount() {
    std::error_code ignored;
    fs::remove(output_, ignored);
  }
  SyscallCount(const SyscallCount&) = delete;
  SyscallCount& operator=(const SyscallCount&) = delete;

  // Stops counting: the calls by name, "total" among them.
  std::map<std::string, long> Stop() {
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
    std::map<std::string, long> calls;
    std::ifstream in(output_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> tokens;
      for (std::string word; words >> word;) tokens.push_back(word);
      if (tokens.size() < 5 || std::isdigit(static_cast<unsigned char>(tokens[0][0])) == 0) {
        continue;
      }
      calls[tokens.back()] = std::atol(tokens[3].c_str());
    }
    return calls;
  }

 private:
  pid_t pid_ = -1;
  std::string output_;
};

struct Samples {
  std::vector<double> micros;
  void Add(double us) { micros.push_back(us); }
  [[nodiscard]] double Quantile(double q) const {
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return 0;
    const auto at = static_cast<size_t>(std::lround(q * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(at, sorted.size() - 1)];
  }
};

// What one link measured: per spacing, the door's and the echo's round trips; and the system
// calls per key of each.
struct LinkFigures {
  std::array<Samples, 2> door;
  std::array<Samples, 2> echo;
  double doorCalls = 0;
  double echoCalls = 0;
  std::string doorCallNames;
  int mismatches = 0;
};

constexpr std::array<int, 2> kSpacingMs = {60, 0};
constexpr std::array<std::string_view, 2> kKeys = {"6", "4"};  // the arrow right, then back

void Keys(Caller& caller, const std::array<std::string, 2>& replies, int count, int spacingMs,
          Samples& samples) {
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    samples.Add(caller.RoundTrip(kKeys[i % 2], replies[i % 2]));
    if (spacingMs > 0) std::this_thread::sleep_until(start + std::chrono::milliseconds(spacingMs));
  }
}

// The door's and the echo's keys in pairs, a moment apart and in turns first, so that both meet
// the machine as it is at that moment.
void PairedKeys(Caller& door, const std::array<std::string, 2>& replies, Caller& echo,
                const std::array<std::string, 2>& echoReplies, int count, int spacingMs,
                Samples& doorSamples, Samples& echoSamples) {
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    const int k = i % 2;
    if (k == 0) echoSamples.Add(echo.RoundTrip(kKeys[k], echoReplies[k]));
    doorSamples.Add(door.RoundTrip(kKeys[k], replies[k]));
    if (k == 1) echoSamples.Add(echo.RoundTrip(kKeys[k], echoReplies[k]));
    if (spacingMs > 0) std::this_thread::sleep_until(start + std::chrono::milliseconds(spacingMs));
  }
}

std::string CallNames(const std::map<std::string, long>& calls, int keys) {
  std::string names;
  for (const auto& [name, count] : calls) {
    if (name == "total" || count * 10 < keys) continue;
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%s%s %.1f", names.empty() ? "" : ", ", name.c_str(),
                  static_cast<double>(count) / keys);
    names += text.data();
  }
  return names;
}

double CountCalls(pid_t pid, Caller& caller, const std::array<std::string, 2>& replies, int keys,
                  std::string* names) {
  SyscallCount count(pid);
  Samples ignored;
  Keys(caller, replies, keys, 0, ignored);
  const std::map<std::string, long> calls = count.Stop();
  if (names != nullptr) *names = CallNames(calls, keys);
  const auto total = calls.find("total");
  return total == calls.end() ? 0 : static_cast<double>(total->second) / keys;
}

// The door in a hand, its arrow on pile 1.
void EnterHand(Caller& caller) {
  caller.WaitFor("- Any Key -");
  size_t from = caller.received.size();
  caller.Send("x");
  caller.WaitFor("Instructions", from);
  caller.Quiet();
  from = caller.received.size();
  caller.Send("p");
  caller.WaitFor(" 48", from);
  caller.Quiet();
}

void MeasureLink(const Options& options, LinkKind kind, LinkFigures& figures) {
  const std::array<std::string, 2> echoReplies = {std::string(kKeys[0]), std::string(kKeys[1])};
  for (int round = 0; round < options.rounds; ++round) {
    Link echoLink = OpenLink(kind);
    Process echo;
    echo.StartEcho(echoLink);
    Caller echoCaller(echoLink, false);

    DoorDirectory dir(options.bin);
    Link link = OpenLink(kind);
    Process door;
    door.StartDoor(options.bin, dir.Path(), kind, link);
    link.CloseDoorEnd();
    Caller caller(link, true);
    EnterHand(caller);
    std::array<std::string, 2> replies;
    for (int k = 0; k < 2; ++k) {
      caller.Send(kKeys[k]);
      replies[k] = caller.Quiet();
      if (replies[k].empty()) Fail("no reply to a key");
    }
    for (int s = 0; s < 2; ++s) {
      PairedKeys(caller, replies, echoCaller, echoReplies, options.keys, kSpacingMs[s],
                 figures.door[s], figures.echo[s]);
    }
    if (round == 0) {
      figures.doorCalls = CountCalls(door.Pid(), caller, replies, 100, &figures.doorCallNames);
      figures.echoCalls = CountCalls(echo.Pid(), echoCaller, echoReplies, 100, nullptr);
    }
    figures.mismatches += caller.mismatches;
    door.Stop();
    echo.Stop();
    link.Close();
    echoLink.Close();
  }
}

// Milliseconds from the door's start to its intro's prompt, and from the terminal's last answer
// to it (0 for a silent terminal).
struct StartUp {
  double fromStart = 0;
  double fromAnswer = 0;
};
StartUp StartToIntro(const Options& options, bool answers, const std::string& charset) {
  DoorDirectory dir(options.bin);
  Link link = OpenLink(LinkKind::kPty);
  Process door;
  const Clock::time_point start = Clock::now();
  door.StartDoor(options.bin, dir.Path(), LinkKind::kPty, link, charset);
  Caller caller(link, answers);
  caller.WaitFor("- Any Key -");
  StartUp took{MicrosSince(start) / 1000, 0};
  if (caller.lastAnswer) took.fromAnswer = MicrosSince(*caller.lastAnswer) / 1000;
  door.Stop();
  link.Close();
  return took;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  options.bin = fs::canonical("/proc/self/exe").parent_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--bin") {
      options.bin = fs::absolute(value);
    } else if (name == "--keys") {
      options.keys = std::max(10, std::atoi(value.c_str()));
    } else if (name == "--rounds") {
      options.rounds = std::max(1, std::atoi(value.c_str()));
    } else if (name == "--starts") {
      options.starts = std::max(0, std::atoi(value.c_str()));
    } else if (name == "--links") {
      options.links = value;
    } else {
      Fail("usage: wire_bench [--bin DIR] [--keys N] [--rounds N] [--starts N] [--links LIST]");
    }
  }
  if (!fs::exists(options.bin / "tandral")) Fail("no tandral in " + options.bin.string());
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const Options options = ParseOptions(argc, argv);
  std::printf("tandral of %s; %d keys a spacing, %d rounds, in pairs with the echo's\n\n",
              options.bin.c_str(), options.keys, options.rounds);
  std::printf("%-22s %-8s %21s %21s %15s\n", "link", "spacing", "door median / p99 us",
              "echo median / p99 us", "ratio med / p99");
  for (const LinkKind kind : kLinkKinds) {
    if (options.links.find(kLinkWords[static_cast<size_t>(kind)]) == std::string::npos) continue;
    LinkFigures figures;
    MeasureLink(options, kind, figures);
    for (int s = 0; s < 2; ++s) {
      const Samples& door = figures.door[s];
      const Samples& echo = figures.echo[s];
      const std::string spacing =
          kSpacingMs[s] > 0 ? std::to_string(kSpacingMs[s]) + " ms" : "none";
      std::printf("%-22s %-8s %10.1f / %8.1f %10.1f / %8.1f %7.2f / %5.2f\n", LinkName(kind),
                  spacing.c_str(), door.Quantile(0.5), door.Quantile(0.99), echo.Quantile(0.5),
                  echo.Quantile(0.99), door.Quantile(0.5) / echo.Quantile(0.5),
                  door.Quantile(0.99) / echo.Quantile(0.99));
    }
    std::printf("%-22s system calls per key: door %.1f (%s), echo %.1f\n", "", figures.doorCalls,
                figures.doorCallNames.c_str(), figures.echoCalls);
    if (figures.mismatches > 0)
      std::printf("  %d replies differed from the first\n", figures.mismatches);
  }
  if (options.starts == 0) return 0;
  std::printf("\nstart-up to the intro's prompt on a pty, median of %d:\n", options.starts);
  struct Terminal {
    const char* name;
    bool answers;
    const char* charset;
  };
  for (const Terminal& t : {Terminal{"a terminal that answers", true, ""},
                            Terminal{"the same, charset auto", true, "auto"},
                            Terminal{"a silent terminal", false, ""}}) {
    Samples fromStart;
    Samples fromAnswer;
    for (int i = 0; i < options.starts; ++i) {
      const StartUp took = StartToIntro(options, t.answers, t.charset);
      fromStart.Add(took.fromStart);
      fromAnswer.Add(took.fromAnswer);
    }
    std::printf("  %-32s %8.0f ms", t.name, fromStart.Quantile(0.5));
    if (t.answers) std::printf(", %.1f ms after its last answer", fromAnswer.Quantile(0.5));
    std::printf("\n");
  }
  return 0;
}
