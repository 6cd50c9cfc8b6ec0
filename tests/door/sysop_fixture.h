// A CHAIN.TXT caller with the sysop at the console, for the status line, keys and time tests.
#pragma once

#include <string>

#include "door/visit/program_state.h"
#include "door/visit/time_check.h"
#include "door_fixture.h"
#include "platform/screen.h"
#include "serial/serial.h"

// A caller on the fake link with the sysop at the fake console: CHAIN.TXT visit, node 7, an
// error-corrected 28800 connection, an hour left at 10:00, logged on at 09:50.
class SysopFixture : public DoorFixture {
 protected:
  SysopFixture() {
    CallerRecord& c = Caller();
    c.crlf = "\r\n";
    c.esc = "\x1b";
    c.node = 7;
    c.connectSpeed = "28800";
    c.errorCorrected = 1;
    c.localMode = 0;
    c.localDisplay = -1;
    c.ansiEnabled = -1;
    c.colourEnabled = -1;
    c.fullName = "John Smith";
    c.doorName = "Tandral";
    c.doorVersion = " V1.2";
    c.bbsName = "The Card Table";
    c.dropFileKind = 5;  // CHAIN.TXT: an ending writes nothing back
    c.exitRequest = " ";
    c.comPort = 1;
    c.minutesLeft = 60;
    c.doorStartMinute = 600;
    c.callStartMinute = 590;
    c.callStartClock = "09:50";
    c.lastCallDate = "12-01-95";
    c.securityLevel = 110;
    c.timesOn = 5;
    c.uploads = 3;
    c.downloads = 12;
    c.keyTimeoutSeconds = 300;
    int irq = 0;
    SerialOpen(c.comPort, irq, 0, 0, 0, 3, 0);
    SerialSetCarrierHandler([] { CarrierLost(); });
    SerialCarrierEvent(true);
    machine().Console().SetWindow(1, 23);
    TimeRefresh();
  }
  // The caller's screen, as a terminal shows what the link sent.
  ScreenCopy CallerScreen() const {
    ScreenCopy screen;
    screen.Feed(link.state->sent);
    return screen;
  }
  const ScreenCopy& LocalScreen() { return machine().Console().Screen(); }
};
