#!/usr/bin/env bash
# Measures how many accessibility events the program's windows send as they open, over a real AT-SPI
# bus under Xvfb with a window manager. Needs (not part of the program's setup):
#   apt-get install xvfb dbus at-spi2-core python3-pyatspi xdotool openbox
# Usage: bench/a11y-events/measure.sh path/to/nerolt7 [Configure menu items ...]
set -euo pipefail
program=$(realpath "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${NEROLT_A11Y_INNER:-}" ]; then
  export NEROLT_A11Y_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$program" "$@"
fi
home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
openbox >/dev/null 2>&1 &
sleep 1
# The example profile, without its run after opening (line 115) and without ending the program after a
# run (line 121), on folders of its own; NEROLT_A11Y_SET="62=1 ..." sets further lines (62: the preview).
mkdir -p "$home/src/a" "$home/dest"
echo text > "$home/src/a/file.txt"
echo text > "$home/src/.dotfile"
/usr/bin/python3 - "$here/../../examples/Demo.nrp" "$home/Demo.nrp" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-16").read().split("\n")
import os
settings = {115: "0", 121: "0"}
for item in os.environ.get("NEROLT_A11Y_SET", "").split():
    line, value = item.split("=", 1)
    settings[int(line)] = value
for line, value in settings.items():
    lines[line - 1] = value + "\r"
open(sys.argv[2], "w", encoding="utf-16", newline="").write("\n".join(lines))
PY
export NEROLT_DEMO_SOURCE="${home//\//\\}\\src\\" NEROLT_DEMO_DESTINATION="${home//\//\\}\\dest\\"
export NEROLT_DEMO_LOG="C:${home//\//\\}\\demo.log"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" "$home/Demo.nrp" >/dev/null 2>&1 &
sleep 4
if [ -n "${NEROLT_A11Y_RUN:-}" ]; then "$NEROLT_A11Y_RUN"; else /usr/bin/python3 "${NEROLT_A11Y_SCRIPT:-$here/open_and_count.py}" "$@"; fi
