#!/usr/bin/env python3
"""Idles the door at its menu for a fixed time and reports the CPU time it used.

A door waiting for a key blocks in poll(), so the figure should be near zero.
Usage: bench/idle_cpu.py [seconds]   (build first; TANDRAL_BIN names the build folder)
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
import harness  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20
    visit = harness.Visit()
    try:
        visit.start()
        visit.caller.wait_for("- Any Key -", timeout=20)
        visit.caller.send("x")
        time.sleep(1)
        visit.pump(0.5)
        before = cpu_seconds(visit.process.pid)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            visit.pump(0.5)
        used = cpu_seconds(visit.process.pid) - before
        print("idle at the menu for %.0f s: %.3f s of CPU (%.2f%%)"
              % (seconds, used, 100 * used / seconds))
    finally:
        visit.close()


if __name__ == "__main__":
    main()
