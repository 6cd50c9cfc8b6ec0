// The real links over pseudo-terminals, sockets and pipes: modes, carrier, telnet and stdio.

#include "serial/links.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/work_dir.h"
#include "platform/errors.h"
#include "platform/real_machine.h"
#include "serial/serial.h"
#include "telnet_cases.h"
#include "tests/doubles/fake_link.h"
#include "tests/doubles/fake_machine.h"

namespace {

constexpr int kPatienceMs = 2000;  // only for a real descriptor's moment, never for timing

void WriteAll(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Reads `count` bytes from the caller's side of a descriptor, once the door waits and so sends
// what it holds.
std::string ReadExactly(int fd, size_t count) {
  TheMachine().WaitForInput(0, SerialPollDescriptor());
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPatienceMs) <= 0) break;
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - got.size()));
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// The door's wait for a byte from the caller: a real poll, then the machine's wait, after which
// the link asks its descriptor again.
bool AwaitCaller() {
  pollfd p{SerialPollDescriptor(), POLLIN, 0};
  const bool ready = ::poll(&p, 1, kPatienceMs) > 0;
  TheMachine().WaitForInput(0, SerialPollDescriptor());
  return ready;
}

// Reads `count` bytes through the kit.
std::string KitRead(size_t count) {
  std::string got;
  while (got.size() < count) {
    if (SerialByteWaiting() != 0) {
      got.push_back(static_cast<char>(SerialReadByte()));
      continue;
    }
    if (!AwaitCaller()) break;
  }
  return got;
}

// What the kit has for the door right now, after a wait.
std::string KitDrain() {
  TheMachine().WaitForInput(0, SerialPollDescriptor());
  std::string got;
  while (SerialByteWaiting() != 0) got.push_back(static_cast<char>(SerialReadByte()));
  return got;
}

// SIGPIPE's action for the lifetime of the object, by default the default one: a write that
// raised it would end the test program.
class SigpipeAction {
 public:
  explicit SigpipeAction(sighandler_t action = SIG_DFL) { old_ = ::signal(SIGPIPE, action); }
  ~SigpipeAction() { ::signal(SIGPIPE, old_); }
  SigpipeAction(const SigpipeAction&) = delete;
  SigpipeAction& operator=(const SigpipeAction&) = delete;

 private:
  sighandler_t old_;
};

class LinkTest : public ::testing::Test {
 protected:
  ~LinkTest() override {
    SerialClose();
    SerialSetLinkOpener(nullptr);
    SerialSetLinkName("");
    SerialSetUtf8(false);
    RestoreStdioTerminal();
    for (const int fd : fds_) ::close(fd);
  }
  int Keep(int fd) {
    fds_.push_back(fd);
    return fd;
  }
  void Forget(int fd) {
    std::erase(fds_, fd);
    ::close(fd);
  }
  void UsePort(const std::string& value) { fake.machine.SetEnvironment("HINJO_PORT", value); }
  void OpenUart() {
    int irq = 0;
    SerialOpen(1, irq, 0, 0, 0, 3, 0);
  }
  int OpenFossil() {
    int answer = 0;
    SerialOpen(1, answer, 0, 0, 0, 3, 1);
    return answer;
  }
  // The door's next wait: what a link knows of its input is asked again after one.
  void DoorWaits() { fake.machine.WaitForInput(0, SerialPollDescriptor()); }
  // The machine's word on the caller, which the link tells what it finds.
  bool CallerGone() { return fake.machine.CallerGone(); }
  // A connected socket pair: the link's end and the caller's end.
  std::pair<int, int> Sockets() {
    int sv[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    return {Keep(sv[0]), Keep(sv[1])};
  }
  // A TCP connection over the loopback, as boards hand over: the link's end and the caller's.
  std::pair<int, int> TcpSockets() {
    const int listener = Keep(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    EXPECT_EQ(::bind(listener, any, size), 0);
    EXPECT_EQ(::listen(listener, 1), 0);
    EXPECT_EQ(::getsockname(listener, any, &size), 0);
    const int caller = Keep(::socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(::connect(caller, any, size), 0);
    const int door = Keep(::accept(listener, nullptr, nullptr));
    Forget(listener);
    return {door, caller};
  }
  // A pseudo-terminal: the caller's master and the slave the door gets.
  std::pair<int, int> Pty() {
    int master = -1;
    int slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    return {Keep(master), Keep(slave)};
  }

  ScopedFakeMachine fake;

 private:
  std::vector<int> fds_;
};

// A terminal device (a pseudo-terminal's slave named by path).

TEST_F(LinkTest, DeviceIsRawWithFlowControlAndNoHangupOnClose) {
  auto [master, slave] = Pty();
  UsePort(::ttyname(slave));
  OpenUart();
  termios t{};
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0U);
  EXPECT_EQ(t.c_oflag & OPOST, 0U);
  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0U);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_NE(t.c_cflag & CRTSCTS, 0U);
  EXPECT_EQ(t.c_cflag & HUPCL, 0U);

  // No CR/LF translation either way, no echo back to the caller, every code passes.
  const std::string typed = Bytes({'a', '\r', 'b', '\n', 3, 26, 0xFF, 0x80});
  WriteAll(master, typed);
  EXPECT_EQ(KitRead(typed.size()), typed);
  const std::string shown = Bytes({'x', '\n', 'y', '\r', '\n', 0xFF, 0x1B, '['});
  SerialWriteString(shown);
  EXPECT_EQ(ReadExactly(master, shown.size()), shown);
  EXPECT_EQ(SerialCarrierLost(), 0);
}

TEST_F(LinkTest, DeviceHangupIsALostCarrier) {
  auto [master, slave] = Pty();
  UsePort(::ttyname(slave));
  OpenUart();
  Forget(slave);
  EXPECT_EQ(SerialCarrierLost(), 0);
  Forget(master);
  DoorWaits();
  EXPECT_EQ(SerialCarrierLost(), 1);
  EXPECT_TRUE(CallerGone());
  SerialWriteString("hello?");
  EXPECT_EQ(SerialCarrierLost(), 1);
}

TEST_F(LinkTest, DeviceSurvivesThePortRefresh) {
  auto [master, slave] = Pty();
  UsePort(::ttyname(slave));
  OpenUart();
  SerialClose();
  OpenUart();
  EXPECT_EQ(SerialCarrierLost(), 0);
  WriteAll(master, "k");
  EXPECT_EQ(KitRead(1), "k");
  SerialWriteString("ok");
  EXPECT_EQ(ReadExactly(master, 2), "ok");
}

TEST_F(LinkTest, ANamedLinkWinsOverTheEnvironmentAndLastsAcrossTheRefresh) {
  auto [master, slave] = Pty();
  UsePort("/nonexistent/tty");
  SerialSetLinkName(::ttyname(slave));
  OpenUart();
  SerialClose();
  OpenUart();
  SerialWriteString("named");
  EXPECT_EQ(ReadExactly(master, 5), "named");
  SerialSetLinkName("");
  SerialClose();
  EXPECT_THROW(OpenUart(), DoorError);
}

// Standard input replaced by another descriptor for the lifetime of the object.
class StdinAs {
 public:
  explicit StdinAs(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
  ~StdinAs() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  StdinAs(const StdinAs&) = delete;
  StdinAs& operator=(const StdinAs&) = delete;

 private:
  int saved_;
};

TEST_F(LinkTest, TheLinkThatABoardsDescriptorNumberGives) {
  const int socket = Sockets().first;
  const int terminal = Pty().second;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int pipe = Keep(ends[0]);
  Keep(ends[1]);
  const int null = Keep(::open("/dev/null", O_RDWR));
  const int closed = ::dup(null);
  ::close(closed);
  std::array<char, 256> device{};
  ASSERT_EQ(::ttyname_r(terminal, device.data(), device.size()), 0);
  const std::string s = std::to_string(socket);
  struct Case {
    long handle;
    bool telnetHandled;
    std::string name;
  };
  const Case cases[] = {
      {-1, false, "stdio"},
      {-2, false, ""},
      {closed, false, ""},
      {closed, true, ""},
      {null, false, ""},
      {1L << 40, false, ""},
      {socket, false, "telnet:" + s},
      {socket, true, "fd:" + s},
      {terminal, false, device.data()},
      {pipe, false, "fd:" + std::to_string(pipe)},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(LinkNameOfHandle(k.handle, k.telnetHandled), k.name) << k.handle;
  }
  // Standard input as the board left it: the caller when it can carry one.
  for (const int fd : {socket, terminal, pipe}) {
    const StdinAs in(fd);
    EXPECT_EQ(LinkNameOfHandle(0, false), "stdio") << fd;
  }
  const StdinAs in(null);
  EXPECT_EQ(LinkNameOfHandle(0, false), "");
}

// Which of `fds` (eight at most) are still open in a child that has closed what it inherited
// beside `linkName`.
std::vector<bool> OpenAfterClosing(std::string_view linkName, const std::vector<int>& fds) {
  const pid_t child = ::fork();
  if (child == 0) {
    CloseDescriptorsBesideTheLink(linkName);
    int open = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (::fcntl(fds[i], F_GETFD) >= 0) open |= 1 << i;
    }
    ::_exit(open);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  std::vector<bool> open;
  for (size_t i = 0; i < fds.size(); ++i) open.push_back(((WEXITSTATUS(status) >> i) & 1) != 0);
  return open;
}

// A board's descriptors are not held by the door: its listening socket, a pipe, the terminal
// it relays; standard I/O and the caller's link stay.
TEST_F(LinkTest, OnlyStandardIoAndTheLinkAreKept) {
  const int socket = Sockets().first;
  const auto [master, slave] = Pty();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int pipe = Keep(ends[0]);
  Keep(ends[1]);
  const int listening = Keep(::socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(::listen(listening, 1), 0);
  const std::string device = ::ttyname(slave);
  const std::vector<int> fds = {0, 1, 2, socket, slave, master, pipe, listening};
  std::vector<bool> standard;
  for (const int fd : {0, 1, 2}) standard.push_back(::fcntl(fd, F_GETFD) >= 0);
  struct Case {
    std::string link;
    bool socketKept;
    bool slaveKept;
  };
  const Case cases[] = {
      {"fd:" + std::to_string(socket), true, false},
      {"TELNET:" + std::to_string(socket), true, false},
      {"stdio", false, false},
      {"", false, false},
      {device, false, true},  // the door opens the device again; the board's stays meanwhile
      {"/dev/null", false, false},
      {"fd:x" + std::to_string(socket), false, false},
  };
  for (const Case& k : cases) {
    std::vector<bool> expected = standard;
    expected.insert(expected.end(), {k.socketKept, k.slaveKept, false, false, false});
    EXPECT_EQ(OpenAfterClosing(k.link, fds), expected) << k.link;
  }
}

TEST_F(LinkTest, LinksThatCannotOpen) {
  const ScopedWorkDir work;
  const std::filesystem::path& dir = work.path;
  WriteTestFile((dir / "plain-file").string(), "not a terminal");
  const std::string names[] = {(dir / "no-such-tty").string(),
                               (dir / "plain-file").string(),
                               "fd:",
                               "fd:x1",
                               "fd:999",
                               "telnet:",
                               "nonsense",
                               "stdio-ish"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    UsePort(name);
    EXPECT_EQ(OpenFossil(), 0);
    EXPECT_EQ(SerialCarrierLost(), 0);
    EXPECT_EQ(SerialPollDescriptor(), -1);
    try {
      OpenUart();
      ADD_FAILURE() << "no DoorError";
    } catch (const DoorError& e) {
      EXPECT_EQ(e.number, errnum::kDeviceUnavailable);
    }
  }
}

TEST_F(LinkTest, FossilAnswerForALinkThatOpens) {
  auto [mine, theirs] = Sockets();
  UsePort("FD:" + std::to_string(mine));
  EXPECT_EQ(OpenFossil(), 0x1954);
  EXPECT_EQ(SerialPollDescriptor(), mine);
}

// An inherited socket.

TEST_F(LinkTest, SocketCarriesBytesBothWaysUnchanged) {
  auto [mine, theirs] = Sockets();
  UsePort("fd:" + std::to_string(mine));
  OpenUart();
  const std::string typed = Bytes({'q', 0xFF, 0xFB, 1, '\r', 0, '\n'});
  WriteAll(theirs, typed);
  EXPECT_EQ(KitRead(typed.size()), typed);
  const std::string shown = Bytes({0xFF, 'z', '\r', '\n'});
  SerialWriteString(shown);
  EXPECT_EQ(ReadExactly(theirs, shown.size()), shown);
}

TEST_F(LinkTest, SocketPeerCloseIsSeenOnTheFirstCheck) {
  auto [mine, theirs] = Sockets();
  UsePort("fd:" + std::to_string(mine));
  OpenUart();
  EXPECT_EQ(SerialCarrierLost(), 0);
  Forget(theirs);
  DoorWaits();
  EXPECT_EQ(SerialCarrierLost(), 1);
}

TEST_F(LinkTest, BytesSentBeforeTheHangupAreStillRead) {
  auto [mine, theirs] = Sockets();
  UsePort("fd:" + std::to_string(mine));
  OpenUart();
  WriteAll(theirs, "bye");
  Forget(theirs);
  EXPECT_EQ(KitDrain(), "bye");
  DoorWaits();
  EXPECT_EQ(SerialByteWaiting(), 0);
  EXPECT_TRUE(CallerGone());  // the waiting-check that found nothing more found the carrier gone
}

TEST_F(LinkTest, WritingToAGoneSocketPeerRaisesTheEventWithoutSigpipe) {
  SigpipeAction sigpipe;
  struct Case {
    const char* name;
    bool close;  // else the peer only stops reading
  };
  for (const Case c : {Case{"peer closed", true}, Case{"peer stopped reading", false}}) {
    SCOPED_TRACE(c.name);
    auto [mine, theirs] = Sockets();
    UsePort("fd:" + std::to_string(mine));
    OpenUart();
    if (c.close) {
      Forget(theirs);
    } else {
      ASSERT_EQ(::shutdown(theirs, SHUT_RD), 0);
    }
    SerialWriteString("are you there?");
    DoorWaits();
    EXPECT_TRUE(CallerGone());
    EXPECT_EQ(SerialCarrierLost(), 1);
  }
}

// The board's end of a TCP connection goes away in one of two ways: an orderly close (end of
// file) or a reset. Either is a lost carrier, for a check and for a write alike.
TEST_F(LinkTest, TcpPeerCloseOrResetIsALostCarrier) {
  SigpipeAction sigpipe;
  for (const bool reset : {false, true}) {
    for (const bool byWrite : {false, true}) {
      SCOPED_TRACE(std::string(reset ? "reset" : "closed") + (byWrite ? ", then a write" : ""));
      auto [mine, theirs] = TcpSockets();
      UsePort("fd:" + std::to_string(mine));
      OpenUart();
      EXPECT_EQ(SerialCarrierLost(), 0);
      if (reset) {
        const linger now{1, 0};
        ASSERT_EQ(::setsockopt(theirs, SOL_SOCKET, SO_LINGER, &now, sizeof now), 0);
      }
      Forget(theirs);
      if (byWrite) {
        // The first write after an orderly close may still be taken by the system; the reset
        // that answers it fails the next.
        for (int tries = 0; tries < 3 && !CallerGone(); ++tries) {
          SerialWriteString("anyone?");
          TheMachine().SendHeldOutput();
          ::usleep(10000);
        }
        EXPECT_TRUE(CallerGone());
      }
      DoorWaits();
      EXPECT_EQ(SerialCarrierLost(), 1);
      SerialClose();
    }
  }
}

TEST_F(LinkTest, RefreshDetachesAndReattachesTheSameDescriptor) {
  auto [mine, theirs] = Sockets();
  UsePort("fd:" + std::to_string(mine));
  OpenUart();
  SerialClose();
  EXPECT_GE(::fcntl(mine, F_GETFD), 0);
  WriteAll(theirs, "typed in the gap");
  OpenUart();
  EXPECT_EQ(SerialCarrierLost(), 0);
  EXPECT_EQ(KitRead(16), "typed in the gap");
  SerialWriteString("back");
  EXPECT_EQ(ReadExactly(theirs, 4), "back");
}

// A telnet socket.

class TelnetTest : public LinkTest {
 protected:
  const std::string kCharacterMode = Bytes({255, 251, 1, 255, 251, 3});

  // Opens telnet on a fresh socket pair and consumes the link's own negotiation.
  int OpenTelnet() {
    auto [mine, theirs] = Sockets();
    UsePort("telnet:" + std::to_string(mine));
    OpenUart();
    EXPECT_EQ(ReadExactly(theirs, kCharacterMode.size()), kCharacterMode);
    return theirs;
  }
};

TEST_F(TelnetTest, CommandsAreRemovedFromTheInput) {
  for (const bool split : {false, true}) {
    for (const TelnetCase& c : TelnetInputCases()) {
      SCOPED_TRACE(std::string(c.name) + (split ? ", a byte per read" : ""));
      const int caller = OpenTelnet();
      const std::string raw = c.raw + ".";  // the dot marks the end of the case
      std::string got;
      if (split) {
        for (const char b : raw) {
          WriteAll(caller, std::string_view(&b, 1));
          got += KitDrain();
        }
      } else {
        WriteAll(caller, raw);
        got = KitDrain();
      }
      EXPECT_EQ(got, c.door + ".");
      SerialClose();
    }
  }
}

TEST_F(TelnetTest, A255InTheOutputIsDoubled) {
  const int caller = OpenTelnet();
  SerialWriteString(Bytes({'a', 255, 'b', 255, 255}));
  EXPECT_EQ(ReadExactly(caller, 8), Bytes({'a', 255, 255, 'b', 255, 255, 255, 255}));
}

TEST_F(TelnetTest, CharacterModeIsAskedForOncePerConnection) {
  const int caller = OpenTelnet();  // the first open asks
  SerialClose();
  OpenUart();
  SerialWriteString("k");
  EXPECT_EQ(ReadExactly(caller, 1), "k");
}

TEST_F(TelnetTest, PeerCloseIsALostCarrier) {
  const int caller = OpenTelnet();
  Forget(caller);
  EXPECT_EQ(SerialByteWaiting(), 0);
  EXPECT_TRUE(CallerGone());
  EXPECT_EQ(SerialCarrierLost(), 1);
}

// Standard input and output (the descriptors injected).

class StdioTest : public LinkTest {
 protected:
  struct Pipe {
    int read;
    int write;
  };
  std::pair<Pipe, Pipe> Pipes() {
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    return {Pipe{Keep(in[0]), Keep(in[1])}, Pipe{Keep(out[0]), Keep(out[1])}};
  }
  void OpenStdio(int in, int out) {
    SerialSetLinkOpener([in, out](int) { return OpenStdioLink(in, out); });
    OpenUart();
  }
};

TEST_F(StdioTest, CallersTerminalIsRawUntilRestored) {
  auto [master, slave] = Pty();
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  ASSERT_NE(before.c_lflag & ECHO, 0U);
  OpenStdio(slave, slave);

  termios t{};
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0U);
  EXPECT_EQ(t.c_oflag & OPOST, 0U);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0U);
  EXPECT_NE(::fcntl(slave, F_GETFL) & O_NONBLOCK, 0);

  const std::string typed = Bytes({'\r', 3, 'q', 0xFF});
  WriteAll(master, typed);
  EXPECT_EQ(KitRead(typed.size()), typed);
  SerialWriteString("a\r\nb\n");
  EXPECT_EQ(ReadExactly(master, 5), "a\r\nb\n");

  // The port refresh leaves the terminal raw; the descriptor's own flags come back.
  SerialClose();
  EXPECT_EQ(::fcntl(slave, F_GETFL) & O_NONBLOCK, 0);
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_EQ(t.c_lflag & ECHO, 0U);
  RestoreStdioTerminal();
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_EQ(t.c_lflag, before.c_lflag);
  EXPECT_EQ(t.c_oflag, before.c_oflag);
  EXPECT_EQ(t.c_iflag, before.c_iflag);
}

TEST_F(StdioTest, TerminalHangupIsALostCarrier) {
  auto [master, slave] = Pty();
  OpenStdio(slave, slave);
  EXPECT_EQ(SerialCarrierLost(), 0);
  Forget(master);
  DoorWaits();
  EXPECT_EQ(SerialCarrierLost(), 1);
  EXPECT_TRUE(CallerGone());
}

TEST_F(StdioTest, PipesCarryBytesAndEndAtEndOfInput) {
  auto [in, out] = Pipes();
  OpenStdio(in.read, out.write);
  WriteAll(in.write, "hi");
  EXPECT_EQ(KitDrain(), "hi");
  SerialWriteString("shown");
  EXPECT_EQ(ReadExactly(out.read, 5), "shown");
  EXPECT_EQ(SerialCarrierLost(), 0);
  WriteAll(in.write, "last");
  Forget(in.write);
  EXPECT_EQ(KitDrain(), "last");
  DoorWaits();
  EXPECT_EQ(SerialCarrierLost(), 1);
}

// With SIGPIPE's default action the write is guarded; ignored, as the door ignores it, it is
// written plainly. The action is the one the link found when it opened.
TEST_F(StdioTest, AGoneReaderRaisesTheEventWithoutSigpipe) {
  for (const auto& [name, action] :
       {std::pair{"default", SIG_DFL}, std::pair{"ignored", SIG_IGN}}) {
    SCOPED_TRACE(name);
    SigpipeAction sigpipe(action);
    auto [in, out] = Pipes();
    OpenStdio(in.read, out.write);
    Forget(out.read);
    SerialWriteString("to nobody");
    DoorWaits();
    EXPECT_TRUE(CallerGone());
    EXPECT_EQ(SerialCarrierLost(), 1);
  }
}

TEST(ScopedFakeLinkTest, PutsTheDefaultOpenerBackWhenItEnds) {
  ScopedFakeMachine fake;
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  fake.machine.SetEnvironment("HINJO_PORT", "fd:" + std::to_string(sv[0]));
  int word = 0;
  std::shared_ptr<FakeLinkState> state;
  {
    ScopedFakeLink link(fake.machine);
    state = link.state;
    SerialOpen(1, word, 0, 0, 0, 3, 0);
    EXPECT_EQ(SerialPollDescriptor(), -1);
  }
  EXPECT_EQ(state->opens, 1);
  EXPECT_EQ(state->closes, 1);
  SerialOpen(1, word, 0, 0, 0, 3, 0);
  EXPECT_EQ(SerialPollDescriptor(), sv[0]);
  SerialClose();
  ::close(sv[0]);
  ::close(sv[1]);
}

// The kinds of real link, for the tests on a real machine.
enum class Kind { kPty, kSocketPair, kTcpTelnet, kStdioPipes };

// A real machine and the kit on a real link, the caller's end or ends kept apart. Signals stick
// for the whole program, so it lives in a child process of its own.
struct RealDoor {
  explicit RealDoor(Kind kind) : machine(MakeRealMachine(StdioCaller())) {
    InstallMachine(machine.get());
    std::unique_ptr<SerialLink> opened;
    switch (kind) {
      case Kind::kPty: {
        int slave = -1;
        if (::openpty(&callerIn, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(2);
        opened = OpenDeviceLink(::ttyname(slave));
        ::close(slave);
        break;
      }
      case Kind::kSocketPair: {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) std::_Exit(2);
        callerIn = sv[1];
        opened = OpenDescriptorLink(sv[0], false);
        break;
      }
      case Kind::kTcpTelnet: {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* any = reinterpret_cast<sockaddr*>(&address);
        ::bind(listener, any, size);
        ::listen(listener, 1);
        ::getsockname(listener, any, &size);
        callerIn = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(callerIn, any, size) != 0) std::_Exit(2);
        opened = OpenDescriptorLink(::accept(listener, nullptr, nullptr), true);
        ::close(listener);
        break;
      }
      case Kind::kStdioPipes: {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::_Exit(2);
        callerIn = in[1];
        callerOut = out[0];
        opened = OpenStdioLink(in[0], out[1]);
        break;
      }
    }
    SerialSetLinkOpener([link = std::make_shared<std::unique_ptr<SerialLink>>(std::move(opened))](
                            int) { return std::move(*link); });
    int irq = 0;
    SerialOpen(1, irq, 0, 0, 0, 3, 0);
  }
  static RealMachineOptions StdioCaller() {
    RealMachineOptions options;
    options.stdioIsCallerLink = true;
    return options;
  }
  // Another process ends the call after 100 ms: by the board's hang-up signal (the caller's ends
  // stay open with this process), or by closing the caller's ends (its alone from now on).
  void EndsLater(bool signal) {
    const pid_t door = ::getpid();
    other = ::fork();
    if (other == 0) {
      ::usleep(100000);
      if (signal) ::kill(door, SIGTERM);
      std::_Exit(0);
    }
    if (signal) return;
    for (const int fd : {callerIn, callerOut}) {
      if (fd >= 0) ::close(fd);
    }
  }
  std::unique_ptr<Machine> machine;
  int callerIn = -1;
  int callerOut = -1;
  pid_t other = -1;
};

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kPty:
      return "pty";
    case Kind::kSocketPair:
      return "socket pair";
    case Kind::kTcpTelnet:
      return "TCP telnet";
    case Kind::kStdioPipes:
      return "stdio pipes";
  }
  return "";
}

// Every wait of the machine, and a write the caller does not take, ends when the caller goes:
// the board's hang-up signal, or the caller's end closed, each from another process some time
// into the wait; every later wait ends at once, and the kit says the carrier is lost. The bound
// only tells an ended wait from one that ran its course.
TEST(RealLinkTest, ACallerWhoGoesEndsEveryWaitThere) {
  struct Wait {
    const char* name;
    void (*wait)(Machine&);
  };
  const Wait waits[] = {
      {"a sleep", [](Machine& m) { m.Sleep(20000); }},
      {"a wait for input", [](Machine& m) { m.WaitForInput(20000, SerialPollDescriptor()); }},
      {"a write the caller does not read",
       [](Machine& m) {
         SerialWriteString(std::string(8 << 20, 'x'));
         m.SendHeldOutput();
       }},
  };
  for (const Kind kind : {Kind::kPty, Kind::kSocketPair, Kind::kTcpTelnet, Kind::kStdioPipes}) {
    for (const Wait& w : waits) {
      for (const bool signal : {true, false}) {
        SCOPED_TRACE(std::string(KindName(kind)) + ", " + w.name +
                     (signal ? ", a hang-up signal" : ", the caller's end closed"));
        EXPECT_EXIT(
            {
              RealDoor door(kind);
              door.EndsLater(signal);
              const auto start = std::chrono::steady_clock::now();
              w.wait(*door.machine);
              const bool ended =
                  std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
              const auto later = std::chrono::steady_clock::now();
              door.machine->Sleep(20000);
              const bool atOnce =
                  std::chrono::steady_clock::now() - later < std::chrono::seconds(1);
              const bool lost = door.machine->CallerGone() && SerialCarrierLost() == 1;
              ::waitpid(door.other, nullptr, 0);
              std::_Exit(ended && atOnce && lost ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
      }
    }
  }
}

// A caller who reads slowly, a little at a time with pauses, on every kind of real link: the
// door's writes wait for room, and every byte arrives, in order.
TEST(RealLinkTest, ASlowReaderGetsEveryByteInOrder) {
  constexpr size_t kTotal = 1 << 20;
  constexpr size_t kPiece = 64 << 10;
  const auto byteAt = [](size_t i) { return static_cast<char>(i % 251); };  // no telnet 255
  for (const Kind kind : {Kind::kPty, Kind::kSocketPair, Kind::kTcpTelnet, Kind::kStdioPipes}) {
    SCOPED_TRACE(KindName(kind));
    EXPECT_EXIT(
        {
          RealDoor door(kind);
          const int from = door.callerOut >= 0 ? door.callerOut : door.callerIn;
          bool inOrder = true;
          std::thread caller([&] {
            size_t got = 0;
            int commandLeft = 0;  // the telnet link's own negotiation comes first, IAC x y
            while (got < kTotal && inOrder) {
              pollfd p{from, POLLIN, 0};
              std::array<char, 4096> chunk;
              const ssize_t n = ::poll(&p, 1, 5000) == 1 ? ::read(from, chunk.data(), 4096) : -1;
              if (n <= 0) inOrder = false;
              for (ssize_t i = 0; i < n; ++i) {
                if (commandLeft > 0) {
                  --commandLeft;
                } else if (got == 0 && chunk[i] == '\xff') {
                  commandLeft = 2;
                } else {
                  inOrder = inOrder && chunk[i] == byteAt(got++);
                }
              }
              ::usleep(1000);
            }
          });
          std::string piece(kPiece, '\0');
          for (size_t at = 0; at < kTotal; at += kPiece) {
            for (size_t i = 0; i < kPiece; ++i) piece[i] = byteAt(at + i);
            SerialWriteString(piece);
          }
          door.machine->SendHeldOutput();
          caller.join();
          std::_Exit(inOrder && !door.machine->CallerGone() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// A TCP link sends a reply as soon as it is written while it holds the socket, and leaves the
// socket as the board had it.
TEST_F(LinkTest, ATcpLinkSendsWithoutDelayWhileItHoldsTheSocket) {
  auto [mine, theirs] = TcpSockets();
  const auto noDelay = [fd = mine] {
    int on = 0;
    socklen_t size = sizeof on;
    EXPECT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size), 0);
    return on != 0;
  };
  EXPECT_FALSE(noDelay());
  UsePort("telnet:" + std::to_string(mine));
  OpenUart();
  EXPECT_TRUE(noDelay());
  SerialClose();
  EXPECT_FALSE(noDelay());
}

}  // namespace
