#!/usr/bin/python3
"""Counts the accessibility events a program sends over the AT-SPI bus, by type, as a screen reader
would receive them: start it, open a window of the program, and stop it (Ctrl+C or --seconds).

Needs the accessibility bus (at-spi2-core) and python3-pyatspi:
    apt-get install at-spi2-core python3-pyatspi
and the program started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the same session bus.
"""
import argparse
import collections
import signal
import sys
import time

import pyatspi

EVENTS = ["object", "window", "focus"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", default="Nerolt 7", help="application name to count")
    parser.add_argument("--seconds", type=float, default=0, help="stop after this many seconds")
    args = parser.parse_args()

    counts = collections.Counter()
    first = [None]

    def heard(event):
        try:
            app = event.host_application.name if event.host_application else ""
        except Exception:
            app = ""
        if args.app and app != args.app:
            return
        if first[0] is None:
            first[0] = time.monotonic()
        counts[event.type] += 1
        counts["(last at s)"] = round(time.monotonic() - first[0], 2)

    def report(*_):
        total = sum(v for k, v in counts.items() if not k.startswith("("))
        for kind, n in sorted(counts.items(), key=lambda kv: -kv[1] if isinstance(kv[1], int) else 0):
            print(f"{n:6} {kind}")
        print(f"{total:6} events in all")
        sys.stdout.flush()
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(heard, *EVENTS)
    signal.signal(signal.SIGINT, report)
    signal.signal(signal.SIGTERM, report)
    if args.seconds:
        from gi.repository import GLib
        GLib.timeout_add(int(args.seconds * 1000), lambda: report() or False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
