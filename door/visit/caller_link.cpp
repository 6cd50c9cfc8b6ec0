// Opening, refreshing and losing the caller's link through the serial kit; each ending is a
// VisitEnd for the program's trap.

#include "door/visit/caller_link.h"

#include "door/screen/output.h"
#include "door/visit/clock.h"
#include "door/visit/program_state.h"
#include "door/visit/visit_end.h"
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

void OpenCallerLink() {
  OpenCallerPort();
  SerialSetCarrierHandler([] { CarrierLost(); });
  SerialCarrierEvent(true);
}

void RefreshPort() {
  SerialCarrierEvent(false);
  SerialClose();
  DelaySeconds(2);
  OpenCallerPort();
  if (SerialCarrierLost() != 0) CarrierLost();
  SerialCarrierEvent(true);
  Caller().localMode = 0;
}

void CarrierLost() {
  // The notice below writes to the link too; a write that finds the carrier gone must not
  // raise the event again.
  SerialCarrierEvent(false);
  const CallerRecord& c = Caller();
  if (c.localDisplay == -1) {
    DoorCls(0);
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(10, 20);
    console.SetColour(12, 0);
    console.Write("Carrier lost ...");
    console.SetColour(11, 0);
    console.Write(" Loading " + c.bbsName + "\r\n");
    console.SetColour(15, 0);
  }
  throw VisitEnd{"N"};
}
