// How code below the program's trap ends the visit: it throws a VisitEnd, and the trap
// (RunDoorProgram, door/visit/exit.h) runs DoorExit with its mode.
#pragma once

#include <string>

// The visit ends through DoorExit: "Y" with the goodbye, "N" without it. A lost carrier
// (CarrierLost, door/state/carrier.h) is told to the sysop first.
struct VisitEnd {
  std::string mode;
  bool carrierLost = false;
};
