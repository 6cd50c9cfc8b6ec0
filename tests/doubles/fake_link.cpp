// The fake link and the scoped opener that gives it to the serial kit.

#include "tests/doubles/fake_link.h"

#include <algorithm>
#include <cmath>

// Plays the caller's end of a serial link from a script. Type queues bytes with a due time and
// asks the fake clock for a wake at that time; ByteWaiting and ReadByte release a byte once the
// clock has got there. Write keeps bytes in held until Flush turns them into one entry of writes.
// Test and link share one state, so a test can still read the records after the link is destroyed.
FakeLink::FakeLink(std::shared_ptr<FakeLinkState> state, FakeMachine& machine)
    : state_(std::move(state)), machine_(machine) {}

FakeLink::~FakeLink() {
  ++state_->closes;
}

bool FakeLink::ByteWaiting() {
  return !state_->incoming.empty() && state_->incoming.front().at <= machine_.Clock();
}

int FakeLink::ReadByte() {
  if (!ByteWaiting()) return -1;
  const unsigned char byte = state_->incoming.front().byte;
  state_->incoming.pop_front();
  return byte;
}

bool FakeLink::Write(std::string_view bytes) {
  if (!state_->carrier) return false;
  state_->sent.append(bytes);
  state_->held.append(bytes);
  return true;
}

bool FakeLink::Flush() {
  std::string& held = state_->held;
  if (held.empty()) return true;
  const int stall = static_cast<int>(state_->stallSeconds * 1000);
  const bool room = stall <= 0 || machine_.WaitForRoom(-1, stall);
  // The carrier may have gone since Write accepted the bytes. They are then dropped from held and
  // never show up in writes, though sent still has them.
  if (!room || !state_->carrier) {
    held.clear();
    return false;
  }
  state_->writes.push_back(std::move(held));
  held.clear();
  return true;
}

bool FakeLink::CarrierLost() {
  return !state_->carrier;
}

void FakeLink::FlushInput() {
  while (ByteWaiting()) state_->incoming.pop_front();
}

ScopedFakeLink::ScopedFakeLink(FakeMachine& machine)
    : state(std::make_shared<FakeLinkState>()), machine_(machine) {
  SerialSetLinkOpener([shared = state, &machine](int) -> std::unique_ptr<SerialLink> {
    if (shared->refuseOpen) return nullptr;
    ++shared->opens;
    return std::make_unique<FakeLink>(shared, machine);
  });
}

ScopedFakeLink::~ScopedFakeLink() {
  SerialClose();
  SerialSetLinkOpener(nullptr);
  SerialSetUtf8(false);
}

void ScopedFakeLink::Type(std::string_view bytes, double at) {
  if (at < 0) at = machine_.Clock();
  // At the fake clock's own resolution, so that bytes are due exactly when their wake is.
  at = static_cast<double>(std::llround(at * 1e6)) / 1e6;
  // Later arrivals stay behind earlier ones whatever order the script gives them in.
  auto& incoming = state->incoming;
  auto place = std::upper_bound(incoming.begin(), incoming.end(), at,
                                [](double t, const FakeLinkState::Arrival& a) { return t < a.at; });
  for (const char c : bytes) {
    // insert invalidates the deque's iterators, so place is taken from its result; stepping past
    // the new byte keeps the text in order, "ab" going in as a, then b.
    place = incoming.insert(place, {at, static_cast<unsigned char>(c)});
    ++place;
  }
  if (!bytes.empty()) machine_.AddWake(at);
}
