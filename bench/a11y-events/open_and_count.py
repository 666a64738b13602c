#!/usr/bin/python3
"""Opens windows of the running program through its own controls, as a screen reader's user would
(the main window's Configure menu), and counts the accessibility events each sends while it opens: from
the command until the bus is quiet for a second. Prints one line per window: events in all, name
changes, and the time of the last event after the command.

Usage: open_and_count.py [item[:letter] ...]   (items of the Configure menu, chosen by their letter,
the first unless given; default Options Source)
Run inside the session of measure.sh.
"""
import collections
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP = "Nerolt 7"
ITEMS = sys.argv[1:] or ["Options", "Source"]


def find(root, pred, depth=0):
    if root is None or depth > 30:
        return None
    try:
        if pred(root):
            return root
        for i in range(root.childCount):
            hit = find(root.getChildAtIndex(i), pred, depth + 1)
            if hit:
                return hit
    except Exception:
        return None
    return None


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == APP:
            return a
    return None


def press(obj):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate", "toggle"):
            return action.doAction(i)
    return action.doAction(0)


counts = collections.Counter()
state = {"start": None, "last": None, "item": None, "results": [], "queue": list(ITEMS)}


def heard(event):
    if state["start"] is None:
        return
    try:
        name = event.host_application.name if event.host_application else ""
    except Exception:
        name = ""
    if name != APP:
        return
    counts[event.type] += 1
    state["last"] = time.monotonic()


def close_dialog():
    # Escape closes every dialog of the program.
    subprocess.run(["xdotool", "key", "Escape"], check=False)


def next_item():
    if not state["queue"]:
        for line in state["results"]:
            print(line)
        sys.stdout.flush()
        pyatspi.Registry.stop()
        return False
    item, _, letter = state["queue"].pop(0).partition(":")
    a = app()
    configure = find(a, lambda o: o.getRoleName() == "push button" and o.name == "Configure")
    if configure is None:
        print("no Configure button found", file=sys.stderr)
        pyatspi.Registry.stop()
        return False
    # The menu is opened by a click (the button's press through the bus would wait for the menu to
    # close) and the item chosen by its letter.
    box = configure.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], check=False)
    time.sleep(0.7)
    counts.clear()
    state["item"] = item
    state["start"] = state["last"] = time.monotonic()
    subprocess.run(["xdotool", "key", (letter or item[0]).lower()], check=False)
    # The question for new users comes first: not again, and yes; the window is counted from there.
    time.sleep(0.5)
    question = find(app(), lambda o: o.getRoleName() == "dialog" and o.name.startswith("Novice?"))
    if question is not None:
        subprocess.run(["xdotool", "key", "alt+d"], check=False)
        time.sleep(0.2)
        counts.clear()
        state["start"] = state["last"] = time.monotonic()
        subprocess.run(["xdotool", "key", "alt+y"], check=False)
    GLib.timeout_add(200, wait_quiet)
    return False


def wait_quiet():
    if time.monotonic() - state["last"] < 1.0:
        return True
    total = sum(counts.values())
    names = counts.get("object:property-change:accessible-name", 0)
    shown = find(app(), lambda o: o.getRoleName() in ("dialog", "frame") and
                 o.getState().contains(pyatspi.STATE_ACTIVE))
    state["results"].append(
        f"{state['item']} ({shown.name if shown else 'no window active'}): {total} events, {names} name changes, last {state['last'] - state['start']:.2f} s after the command; "
        + ", ".join(f"{k.split(':', 1)[1]} {v}" for k, v in counts.most_common(6)))
    state["start"] = None
    close_dialog()
    GLib.timeout_add(1500, next_item)
    return False


pyatspi.Registry.registerEventListener(heard, "object", "window", "focus")
GLib.timeout_add(500, next_item)
pyatspi.Registry.start()
