// The kit's one open link, attached to the machine so that its held output leaves before every
// wait and its hang-up ends every wait, and the opener that tests replace.

#include "serial/serial.h"

#include <utility>

#include "platform/errors.h"
#include "platform/machine.h"
#include "serial/stand_ins.h"
#include "serial/utf8_terminal.h"

namespace {

// Held output goes out when the door waits, or once this much is held: more than a screen.
constexpr size_t kSendAt = 32UL * 1024;

struct Kit final : HeldOutput {
  std::unique_ptr<SerialLink> link;
  SerialLinkOpener opener;  // empty: the link named by linkName or the environment
  std::string linkName;
  LinkCharset charset;
  Utf8Terminal terminal;
  StandIns standIns;
  int typed = -1;   // a CP437 code read from a UTF-8 caller, not yet taken
  size_t held = 0;  // bytes written since the last send

  bool SendHeld() override {
    held = 0;
    return !link || link->Flush();
  }
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

// A UTF-8 caller's bytes are read on until they make a character CP437 has.
bool TypedWaiting(Kit& kit) {
  while (kit.typed < 0 && kit.link->ByteWaiting()) {
    kit.typed = kit.terminal.Incoming(static_cast<unsigned char>(kit.link->ReadByte()));
  }
  return kit.typed >= 0;
}

// The door's bytes in the form the caller's path carries to the screen.
bool WriteForTheScreen(Kit& kit, std::string_view bytes) {
  if (kit.charset == LinkCharset{}) return kit.link->Write(bytes);
  std::string out(bytes);
  if (kit.charset.lowCodes == LowCodes::kStandIns) out = kit.standIns.Outgoing(out);
  if (kit.charset.utf8) out = kit.terminal.Outgoing(out);
  return kit.link->Write(out);
}

// What the link found goes to the machine, the one that answers whether the caller is there.
bool CarrierGone(SerialLink& link) {
  Machine& machine = TheMachine();
  if (link.CarrierLost()) machine.LinkLost();
  return machine.CallerGone();
}

}  // namespace

void SerialOpen(int port, int& inOut, int /*dataBits*/, int /*parityStop*/, long /*speed*/,
                int /*flowControl*/, int fossil) {
  Kit& kit = TheKit();
  SerialClose();
  if (kit.opener) {
    kit.link = kit.opener(port);
  } else {
    kit.link =
        kit.linkName.empty() ? OpenLinkFromEnvironment(port) : OpenNamedLink(kit.linkName, port);
  }
  if (kit.link) {
    TheMachine().AttachLink(&kit, kit.link->PollDescriptor(), kit.link->OutputDescriptor());
  }
  if (fossil == 1) {
    inOut = kit.link ? kFossilSignature : 0;
    return;
  }
  if (!kit.link) throw DoorError(errnum::kDeviceUnavailable, 0, "device unavailable");
}

void SerialClose() {
  Kit& kit = TheKit();
  if (!kit.link) return;
  Machine& machine = TheMachine();
  if (!kit.SendHeld()) machine.LinkLost();
  machine.DetachLink(kit.link->DescriptorsStayOpen());
  kit.link.reset();
}

void SerialFlushInput() {
  Kit& kit = TheKit();
  kit.typed = -1;
  kit.terminal.ResetInput();
  if (kit.link) kit.link->FlushInput();
}

int SerialByteWaiting() {
  Kit& kit = TheKit();
  if (!kit.link) return 0;
  if (kit.charset.utf8 ? TypedWaiting(kit) : kit.link->ByteWaiting()) return 1;
  CarrierGone(*kit.link);
  return 0;
}

int SerialReadByte() {
  Kit& kit = TheKit();
  if (!kit.link) return 0;
  if (kit.charset.utf8) {
    if (!TypedWaiting(kit)) return 0;
    const int code = kit.typed;
    kit.typed = -1;
    return code;
  }
  const int byte = kit.link->ReadByte();
  return byte < 0 ? 0 : byte;
}

void SerialWriteString(std::string_view bytes) {
  Kit& kit = TheKit();
  if (!kit.link || bytes.empty()) return;
  // Nothing more goes out to a caller who is gone: one who no longer reads must not hold the
  // door past the board's patience.
  Machine& machine = TheMachine();
  if (machine.CallerGone()) return;
  const bool taken = WriteForTheScreen(kit, bytes);
  kit.held += bytes.size();
  if (!taken || (kit.held >= kSendAt && !kit.SendHeld())) machine.LinkLost();
}

int SerialCarrierLost() {
  Kit& kit = TheKit();
  if (!kit.link) return 0;
  return CarrierGone(*kit.link) ? 1 : 0;
}

bool SerialLinkOpen() {
  return TheKit().link != nullptr;
}

int SerialPollDescriptor() {
  Kit& kit = TheKit();
  return kit.link ? kit.link->PollDescriptor() : -1;
}

void SerialSetLinkOpener(SerialLinkOpener opener) {
  TheKit().opener = std::move(opener);
}

void SerialSetCharset(LinkCharset charset) {
  Kit& kit = TheKit();
  kit.charset = charset;
  // The low codes that stand-ins leave (the cancel before one) are controls, not glyphs.
  kit.terminal = Utf8Terminal(charset.lowCodes == LowCodes::kGlyphs);
  kit.standIns = StandIns{};
  kit.typed = -1;
}

void SerialSetUtf8(bool on) {
  SerialSetCharset({on, LowCodes::kGlyphs});
}

void SerialSetLinkName(std::string name) {
  TheKit().linkName = std::move(name);
}

const std::string& SerialLinkName() {
  return TheKit().linkName;
}
