// How code below the program's trap ends the visit: it throws a VisitEnd, and the trap
// (RunDoorProgram, door/visit/exit.h) runs DoorExit with its mode; or it throws a failure, which
// the trap alone shows, waits through and reports.
#pragma once

#include <string>
#include <utility>

#include "platform/errors.h"

// The visit ends through DoorExit: "Y" with the goodbye, "N" without it. A lost carrier
// (CarrierLost, door/state/carrier.h) is told to the sysop first.
struct VisitEnd {
  std::string mode;
  bool carrierLost = false;
};

// What the trap shows, and waits through, before it reports a failure thrown from below it.
enum class Notice {
  // The sysop's console cleared: "Error reading System File!!", 4 seconds or a key.
  kSystemFileUnreadable,
  // One more line on the sysop's console: "Error reading PCBOARD.SYS", 4 seconds or a key.
  kPcboardSysUnreadable,
  // The caller's screen cleared: the failure's message (and its second line), 3 seconds.
  kMessage,
};

// A failure that the sysop or the caller is told of first, then reported as any DoorError. The
// visit's write-back is not done, whatever the caller does meanwhile.
struct ToldFailure : DoorError {
  ToldFailure(Notice told, int errorNumber, int where, const std::string& fileDetail,
              std::string shown = "", std::string shownUnder = "")
      : DoorError(errorNumber, where, fileDetail, fileDetail),
        notice(told),
        message(std::move(shown)),
        more(std::move(shownUnder)) {}
  Notice notice;
  std::string message;
  std::string more;  // a second line under the message, when there is one
};

// An end that the sysop is told of, after which the program ends with code 0 and no report.
struct ToldEnd {
  Notice notice;
};
