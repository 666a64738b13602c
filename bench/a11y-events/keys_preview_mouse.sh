# For orca_hears.sh with NEROLT_A11Y_SET="62=1": Go, then a right click on the file's row of the preview
# (found through the accessibility tree), Skip clicked in the menu, Shift+Ins on the same row. Orca
# should say "Skip: file.txt" and "Forward: file.txt".
sleep 4
for i in 1 2; do xdotool key Tab; sleep 1.5; done
xdotool key space; sleep 8
pos=$(/usr/bin/python3 - <<'PY'
import pyatspi
def find(o, d=0):
    if o is None or d > 30: return None
    try:
        if o.getRole() == pyatspi.ROLE_LIST_ITEM and o.name.startswith("Forward: file.txt"): return o
        for i in range(o.childCount):
            h = find(o.getChildAtIndex(i), d + 1)
            if h: return h
    except Exception: return None
desk = pyatspi.Registry.getDesktop(0)
for i in range(desk.childCount):
    a = desk.getChildAtIndex(i)
    if a and a.name == "Nerolt 7":
        item = find(a)
        e = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(e.x + e.width // 3, e.y + e.height // 2)
PY
)
xdotool mousemove $pos; sleep 0.5
xdotool click 3; sleep 2
xdotool mousemove_relative 30 40; sleep 1.5
xdotool click 1; sleep 3
xdotool key shift+Insert; sleep 2
