// The fake machine's clock and scripts: waits jump to the next scripted key, wake or hang-up.

#include "tests/doubles/fake_machine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

namespace chr = std::chrono;
constexpr int64_t kMicrosPerDay = 86400LL * 1000000;

int64_t ToMicros(double seconds) {
  return std::llround(seconds * 1e6);
}

int64_t DaysSinceUnixEpoch(int year, int month, int day) {
  const chr::sys_days days{chr::year{year} / chr::month{static_cast<unsigned>(month)} /
                           chr::day{static_cast<unsigned>(day)}};
  return days.time_since_epoch().count();
}

}  // namespace

FakeMachine::FakeMachine() = default;

LocalTime FakeMachine::Now() {
  const int64_t base = DaysSinceUnixEpoch(epochYear_, epochMonth_, epochDay_) * kMicrosPerDay;
  const chr::sys_time<chr::microseconds> now{chr::microseconds{base + epochOffset_ + micros_}};
  const chr::sys_days day = chr::floor<chr::days>(now);
  const chr::year_month_day date{day};
  const chr::hh_mm_ss clock{now - day};
  LocalTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(clock.hours().count());
  t.minute = static_cast<int>(clock.minutes().count());
  t.second = static_cast<int>(clock.seconds().count());
  t.microsecond = static_cast<int>(clock.subseconds().count());
  return t;
}

// The clock value itself is kept, so keys and wakes already scripted stay in their order.
void FakeMachine::SetTime(const LocalTime& t) {
  const int64_t wanted = DaysSinceUnixEpoch(t.year, t.month, t.day) * kMicrosPerDay +
                         ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000000 + t.microsecond;
  const int64_t base = wanted - micros_;
  const int64_t days =
      base >= 0 ? base / kMicrosPerDay : -((-base + kMicrosPerDay - 1) / kMicrosPerDay);
  epochOffset_ = base - days * kMicrosPerDay;
  const chr::year_month_day date{chr::sys_days{chr::days{days}}};
  epochYear_ = static_cast<int>(date.year());
  epochMonth_ = static_cast<int>(static_cast<unsigned>(date.month()));
  epochDay_ = static_cast<int>(static_cast<unsigned>(date.day()));
}

void FakeMachine::Advance(double seconds) {
  if (seconds > 0) micros_ += ToMicros(seconds);
}

void FakeMachine::AddWake(double clock) {
  wakes_.push_back(ToMicros(clock));
}

void FakeMachine::AddKey(int code, double at) {
  const int64_t when = at < 0 ? micros_ : ToMicros(at);
  // Keys stay in time order; keys of the same moment keep the order they were given in.
  const auto place = std::upper_bound(keys_.begin(), keys_.end(), when,
                                      [](int64_t t, const ScriptedKey& k) { return t < k.at; });
  keys_.insert(place, ScriptedKey{when, code});
}

void FakeMachine::AddKeys(std::string_view text, double at) {
  for (const char c : text) AddKey(static_cast<unsigned char>(c), at);
}

void FakeMachine::SetEnvironment(const std::string& name, const std::string& value) {
  env_[name] = value;
}

void FakeMachine::SignalHangup(double at) {
  hangupAt_ = at < 0 ? micros_ : ToMicros(at);
}

bool FakeMachine::HangupSignalled() {
  return hangupAt_ >= 0 && hangupAt_ <= micros_;
}

void FakeMachine::HangUpLink(double at) {
  linkHangupAt_ = at < 0 ? micros_ : ToMicros(at);
}

// A link's hang-up is seen only while a link is there to be watched.
bool FakeMachine::MoveClockTo(int64_t until) {
  const bool watched = linkHangupAt_ >= 0 && LinkWatched();
  if (hangupAt_ >= 0) until = std::min(until, hangupAt_);
  if (watched) until = std::min(until, linkHangupAt_);
  micros_ = std::max(micros_, until);
  if (watched && linkHangupAt_ <= micros_) LinkLost();
  return CallerGone();
}

// A wait for the caller alone runs past the keys, scripted or waiting, as the real one does.
void FakeMachine::AwaitInput(int ms, int /*fd*/, bool console) {
  if (console && KeyWaiting()) return;
  // Once the caller is gone a real wait returns at once; a millisecond passes here, so that a
  // loop that kept waiting would still run into a time-out instead of spinning for ever.
  if (MoveClockTo(micros_)) {
    micros_ += 1000;
    return;
  }
  // A wake that is already due (bytes scripted for now) ends the wait at once, one time.
  const auto due =
      std::remove_if(wakes_.begin(), wakes_.end(), [this](int64_t at) { return at <= micros_; });
  if (due != wakes_.end()) {
    wakes_.erase(due, wakes_.end());
    return;
  }
  int64_t until = micros_ + std::max(ms, 0) * 1000LL;
  if (console && !keys_.empty()) until = std::min(until, keys_.front().at);
  for (const int64_t at : wakes_) until = std::min(until, at);
  MoveClockTo(until);
  wakes_.erase(
      std::remove_if(wakes_.begin(), wakes_.end(), [this](int64_t at) { return at <= micros_; }),
      wakes_.end());
}

void FakeMachine::Pause(int ms) {
  if (ms <= 0 || MoveClockTo(micros_)) return;
  const int64_t from = micros_;
  MoveClockTo(micros_ + ms * 1000LL);
  totalSlept += static_cast<double>(micros_ - from) / 1e6;
  if (onSleep) onSleep();
}

// A fake link waits for room only when its caller is told not to read: the wait lasts its
// whole time unless the caller goes.
bool FakeMachine::AwaitRoom(int /*fd*/, int ms) {
  if (MoveClockTo(micros_)) return false;
  return !MoveClockTo(micros_ + std::max(ms, 0) * 1000LL);
}

bool FakeMachine::KeyWaiting() {
  return !keys_.empty() && keys_.front().at <= micros_;
}

int FakeMachine::ReadKey() {
  if (!KeyWaiting()) return -1;
  const int code = keys_.front().code;
  keys_.pop_front();
  return code;
}

void FakeMachine::Shell() {
  ++shellRuns;
  if (onShell) onShell();
}

std::string FakeMachine::Environment(std::string_view name) {
  const auto found = env_.find(name);
  return found == env_.end() ? std::string() : found->second;
}
