// The machine of the tests: a clock that moves only when the door waits, scripted keys, and a
// console that records what it was sent.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"

// A console that records what reached the "terminal" instead of writing it anywhere.
class FakeConsole : public LocalConsole {
 public:
  std::string emitted;              // UTF-8, as a terminal would have received it
  std::vector<std::string> writes;  // the same bytes as they were sent, a string a write
  void Flush() override {
    if (!held_.empty()) writes.push_back(std::move(held_));
    held_.clear();
  }

 protected:
  void Emit(std::string_view bytes) override {
    emitted.append(bytes);
    held_.append(bytes);
  }

 private:
  std::string held_;
};

// A machine for tests. Its clock moves only when the door waits or sleeps, and jumps straight
// to the next scripted event, so a five-minute time-out runs in microseconds.
class FakeMachine : public Machine {
 public:
  FakeMachine();  // 21 December 1995, 10:00:00.000000

  // Clock.
  void SetTime(const LocalTime& t);
  void Advance(double seconds);
  double Clock() const {
    return static_cast<double>(micros_) / 1e6;
  }  // seconds since the fake epoch
  // Wakes a waiting door at the given fake clock value (used by fake serial links).
  void AddWake(double clock);

  // Keyboard: keys become readable once the fake clock reaches `at` (default: now).
  void AddKey(int code, double at = -1);
  void AddKeys(std::string_view text, double at = -1);
  int KeysLeft() const { return static_cast<int>(keys_.size()); }

  // A hang-up signal arrives when the fake clock reaches `at` (default: now).
  void SignalHangup(double at = -1);
  // The caller's link hangs up when the fake clock reaches `at` (default: now): the waits see it
  // there, as a real wait sees a pseudo-terminal or a socket closed.
  void HangUpLink(double at = -1);

  // Other services.
  void SetEnvironment(const std::string& name, const std::string& value);
  void SetDosMajorVersion(int v) { dosMajor_ = v; }
  std::function<void()> onShell;  // runs while the "shell" runs
  std::function<void()> onSleep;  // runs after each Sleep, the clock moved on
  int shellRuns = 0;
  double totalSlept = 0;  // seconds spent in Sleep

  // Machine.
  LocalTime Now() override;
  bool HangupSignalled() override;
  bool KeyWaiting() override;
  int ReadKey() override;
  FakeConsole& Console() override { return console_; }
  const FakeConsole& Console() const { return console_; }
  int DosMajorVersion() override { return dosMajor_; }
  std::string Environment(std::string_view name) override;

 protected:
  void AwaitInput(int ms, int fd, bool console) override;
  void Pause(int ms) override;
  void Shell() override;
  bool AwaitRoom(int fd, int ms) override;

 private:
  // Moves the clock to `until` at the latest, stopping at a hang-up; true when the caller went.
  bool MoveClockTo(int64_t until);

  struct ScriptedKey {
    int64_t at;
    int code;
  };
  int64_t micros_ = 0;  // since the epoch below
  int epochYear_ = 1995, epochMonth_ = 12, epochDay_ = 21;
  int64_t epochOffset_ = 10LL * 3600 * 1000000;  // time of day at micros_ 0
  std::deque<ScriptedKey> keys_;
  std::vector<int64_t> wakes_;
  int64_t hangupAt_ = -1;
  int64_t linkHangupAt_ = -1;
  std::map<std::string, std::string, std::less<>> env_;
  int dosMajor_ = 7;
  FakeConsole console_;
};

// Installs a fake machine for the lifetime of the object (tests).
class ScopedFakeMachine {
 public:
  ScopedFakeMachine() { InstallMachine(&machine); }
  ~ScopedFakeMachine() { InstallMachine(nullptr); }
  ScopedFakeMachine(const ScopedFakeMachine&) = delete;
  ScopedFakeMachine& operator=(const ScopedFakeMachine&) = delete;
  FakeMachine machine;
};
