// The tests' caller: a link whose bytes arrive at times of the fake clock and whose writes
// are recorded.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "serial/serial.h"
#include "tests/doubles/fake_machine.h"

// What a fake link records and delivers; shared between the test and the link the kit owns.
struct FakeLinkState {
  std::string sent;                 // every byte the door wrote, as the caller gets it
  std::vector<std::string> writes;  // the same bytes as they left the link, a string a write
  std::string held;                 // written, not yet sent
  // A caller who does not read: each send first waits this long for room, on the fake clock.
  double stallSeconds = 0;
  bool carrier = true;
  int opens = 0;   // links the kit was given
  int closes = 0;  // links the kit dropped
  bool refuseOpen = false;
  struct Arrival {
    double at;
    unsigned char byte;
  };
  std::deque<Arrival> incoming;
};

// A link whose caller is a script: bytes arrive at fake-clock times, writes are recorded.
class FakeLink : public SerialLink {
 public:
  FakeLink(std::shared_ptr<FakeLinkState> state, FakeMachine& machine);
  ~FakeLink() override;  // counts as a close
  bool ByteWaiting() override;
  int ReadByte() override;
  bool Write(std::string_view bytes) override;
  bool Flush() override;
  bool CarrierLost() override;
  void FlushInput() override;
  int PollDescriptor() const override { return -1; }
  [[nodiscard]] int OutputDescriptor() const override { return -1; }
  [[nodiscard]] bool DescriptorsStayOpen() const override { return false; }

 private:
  std::shared_ptr<FakeLinkState> state_;
  FakeMachine& machine_;
};

// Installs a fake link opener on the kit for the lifetime of the object; `Type` queues caller
// bytes at a fake-clock time (default: now). Its destruction closes the kit and puts the default
// opener back.
class ScopedFakeLink {
 public:
  explicit ScopedFakeLink(FakeMachine& machine);
  ~ScopedFakeLink();
  ScopedFakeLink(const ScopedFakeLink&) = delete;
  ScopedFakeLink& operator=(const ScopedFakeLink&) = delete;
  void Type(std::string_view bytes, double at = -1);
  std::shared_ptr<FakeLinkState> state;

 private:
  FakeMachine& machine_;
};
