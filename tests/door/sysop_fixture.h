// A CHAIN.TXT caller with the sysop at the console, for the status line, keys and time tests.
#pragma once

#include <cstdint>
#include <string>

#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "door/visit/caller_link.h"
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
    OpenCallerPort();
    machine().Console().SetWindow(1, 23);
    TimeRefresh();
  }
  // Runs one time check as if the last key came `idle` seconds ago.
  void CheckAfterIdle(int32_t idle) {
    int32_t lastKey = ClockSeconds() - idle;
    TimeCheck(lastKey);
  }
  void SetClock(int hour, int minute, int second = 0) {
    LocalTime t;
    t.year = 1995;
    t.month = 12;
    t.day = 21;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    machine().SetTime(t);
  }
  const std::string& Sent() const { return link.state->sent; }
  // The caller again on a fresh link, after an ending closed the last one.
  void Reconnect() {
    link.state->sent.clear();
    int irq = 0;
    SerialOpen(1, irq, 0, 0, 0, 3, 0);
  }
  // The caller's screen, as a terminal shows what the link sent.
  ScreenCopy CallerScreen() const {
    ScreenCopy screen;
    screen.Feed(link.state->sent);
    return screen;
  }
  const ScreenCopy& LocalScreen() { return machine().Console().Screen(); }
};
