// Opening and refreshing the caller's link through the serial kit, and the sysop's notice of a
// lost one; each ending is a VisitEnd for the program's trap.

#include "door/visit/caller_link.h"

#include "door/screen/output.h"
#include "door/state/carrier.h"
#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "serial/serial.h"

void OpenCallerPort() {
  CallerRecord& c = Caller();
  if (c.useFossil != 1) {
    int irq = c.irq;
    SerialOpen(c.comPort, irq, 0, 0, 0, 3, 0);
    return;
  }
  int answer = 0;
  SerialOpen(c.comPort, answer, 0, 0, 0, 3, 1);
  c.fossilStatus = static_cast<int16_t>(answer);
  if (c.fossilStatus == kFossilSignature) return;
  DoorCls(0);
  DoorPrint("Fossil driver not initialized!", 12, 0, 1, 0, 10, 0, 1, 1, 0, 0);
  DelaySeconds(5);
  throw VisitEnd{"Y"};
}

void RefreshPort() {
  SerialClose();
  DelaySeconds(2);
  // The caller who hung up in the pause leaves no link to reopen (a pseudo-terminal's goes with
  // its master): that is a lost carrier, not a device fault.
  try {
    OpenCallerPort();
  } catch (const DoorError& error) {
    if (error.number != errnum::kDeviceUnavailable) throw;
    CarrierLost();
  }
  CheckCarrier();
  Caller().localMode = 0;
}

void ShowCarrierLost() {
  const CallerRecord& c = Caller();
  if (c.localDisplay != -1) return;
  DoorCls(0);
  LocalConsole& console = TheMachine().Console();
  console.GotoXY(10, 20);
  console.SetColour(12, 0);
  console.Write("Carrier lost ...");
  console.SetColour(11, 0);
  console.Write(" Loading " + c.bbsName + "\r\n");
  console.SetColour(15, 0);
}
