// The caller's bytes read through the local keyboard's table of sequences, with the short wait
// that tells a lone Esc from the start of a key, apart from DoorInput's pass.

#include "door/keys/caller_keys.h"

#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "platform/key_decoder.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr int kEsc = 27;
// How long the rest of a sequence may take to follow its Esc: a terminal sends a key's sequence
// in one write, a slow modem line still delivers it well within this.
constexpr int kSequenceWaitMs = 100;

KeyDecoder& Decoder() {
  return Program().callerKeys;
}

// Waits up to `ms` for a byte from the caller, woken by its arrival; true when one came.
bool AwaitCallerByte(int ms) {
  return WaitForCallerUntil(ms, SerialPollDescriptor(), [] { return SerialByteWaiting() != 0; });
}

// The key the door reads for a decoded one; 0 for a key dropped.
int CallerKey(int code) {
  switch (code) {
    case key::kLeft:
      return '4';
    case key::kRight:
      return '6';
    case key::kUp:
      return '5';
    case key::kEsc:
      return kEsc;
    default:
      return code < 256 ? code : 0;
  }
}

}  // namespace

int ReadCallerKey() {
  KeyDecoder& decoder = Decoder();
  for (;;) {
    while (decoder.HasKey()) {
      const int key = CallerKey(decoder.NextKey());
      if (key != 0) return key;
    }
    if (SerialByteWaiting() != 0) {
      decoder.Feed(static_cast<unsigned char>(SerialReadByte()));
      continue;
    }
    if (!decoder.Incomplete()) return 0;
    if (!AwaitCallerByte(kSequenceWaitMs)) decoder.NoMoreBytes();
  }
}

void FlushCallerKeys() {
  KeyDecoder& decoder = Decoder();
  decoder.NoMoreBytes();
  while (decoder.HasKey()) decoder.NextKey();
}
