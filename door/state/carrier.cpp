// The carrier check, asked of the machine and the kit, and the lost carrier thrown to the trap.

#include "door/state/carrier.h"

#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "platform/machine.h"
#include "serial/serial.h"

void CarrierLost() {
  throw VisitEnd{"N", true};
}

void CheckCarrier() {
  if (Program().carrierIgnored) return;
  // A hang-up signal ends a local visit too: it is how a board or the sysop stops a door.
  if (TheMachine().CallerGone() || SerialCarrierLost() != 0) CarrierLost();
}

void IgnoreCarrierFromNowOn() {
  Program().carrierIgnored = true;
}
