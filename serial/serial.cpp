#include "serial/serial.h"

#include <utility>

#include "platform/errors.h"
#include "platform/machine.h"

namespace {

struct Kit {
  std::unique_ptr<SerialLink> link;
  SerialLinkOpener opener;  // empty: the link named by linkName or the environment
  std::string linkName;
  std::function<void()> handler;
  bool eventArmed = false;
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

bool CarrierGone(SerialLink& link) {
  return TheMachine().HangupSignalled() || link.CarrierLost();
}

// The handler usually ends the program by throwing, and it writes to the dead link on the way;
// the event is disarmed first so that those writes are dropped instead of raising it again.
void RaiseCarrierEvent() {
  Kit& kit = TheKit();
  if (!kit.eventArmed) return;
  kit.eventArmed = false;
  const std::function<void()> handler = kit.handler;  // the handler may replace itself
  if (handler) handler();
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
  if (fossil == 1) {
    inOut = kit.link ? kFossilSignature : 0;
    return;
  }
  if (!kit.link) throw DoorError(errnum::kDeviceUnavailable, 0, "device unavailable");
}

void SerialClose() {
  std::unique_ptr<SerialLink> dropped = std::move(TheKit().link);
}

void SerialFlushInput() {
  Kit& kit = TheKit();
  if (kit.link) kit.link->FlushInput();
}

int SerialByteWaiting() {
  Kit& kit = TheKit();
  if (!kit.link) return 0;
  if (kit.link->ByteWaiting()) return 1;
  if (CarrierGone(*kit.link)) RaiseCarrierEvent();
  return 0;
}

int SerialReadByte() {
  Kit& kit = TheKit();
  if (!kit.link) return 0;
  const int byte = kit.link->ReadByte();
  return byte < 0 ? 0 : byte;
}

void SerialWriteString(std::string_view bytes) {
  Kit& kit = TheKit();
  if (!kit.link || bytes.empty()) return;
  // After a hang-up signal nothing more goes out: a caller who no longer reads must not hold
  // the door past the board's patience.
  if (TheMachine().HangupSignalled() || !kit.link->Write(bytes)) RaiseCarrierEvent();
}

int SerialCarrierLost() {
  Kit& kit = TheKit();
  if (!kit.link) return 0;
  return CarrierGone(*kit.link) ? 1 : 0;
}

void SerialSetCarrierHandler(std::function<void()> handler) {
  TheKit().handler = std::move(handler);
}

void SerialCarrierEvent(bool on) {
  TheKit().eventArmed = on;
}

int SerialPollDescriptor() {
  Kit& kit = TheKit();
  return kit.link ? kit.link->PollDescriptor() : -1;
}

void SerialSetLinkOpener(SerialLinkOpener opener) {
  TheKit().opener = std::move(opener);
}

void SerialSetLinkName(std::string name) {
  TheKit().linkName = std::move(name);
}

const std::string& SerialLinkName() {
  return TheKit().linkName;
}
