#!/usr/bin/env bash
# Prints what Orca says while keys are pressed in the program: Orca runs with speech on (a silent
# speech-dispatcher module; with speech off Orca drops what it would say) and a debug log, from which
# the spoken lines are taken. Needs (not part of the program's setup):
#   apt-get install orca speech-dispatcher xvfb dbus at-spi2-core python3-pyatspi xdotool openbox
# Usage: bench/a11y-events/orca_hears.sh path/to/nerolt7 keys.sh
#   keys.sh is a bash script run once the program is up (xdotool key Tab; sleep 1; ...). As measure.sh,
#   it opens the example profile without its run after opening; NEROLT_A11Y_SET="62=1" sets further
#   lines (62: the preview).
set -euo pipefail
program=$(realpath "$1")
keys=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${NEROLT_ORCA_INNER:-}" ]; then
  export NEROLT_ORCA_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$program" "$keys"
fi
home=$(mktemp -d)
log=$home/orca.debug
trap 'kill $(jobs -p) 2>/dev/null; grep "SPEECH OUTPUT" "$log" | sed "s/^[0-9:.]* - SPEECH OUTPUT: //; s/{.*//"; rm -rf "$home"' EXIT
mkdir -p "$home/.config/speech-dispatcher" "$home/run"
chmod 700 "$home/run"
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n' > "$home/.config/speech-dispatcher/speechd.conf"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/run
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
openbox >/dev/null 2>&1 &
orca --replace --debug-file "$log" >/dev/null 2>&1 &
sleep 5
# The example profile as measure.sh sets it up.
mkdir -p "$home/src/a" "$home/dest"
echo text > "$home/src/a/file.txt"
/usr/bin/python3 - "$here/../../examples/Demo.nrp" "$home/Demo.nrp" <<'PY'
import os, sys
lines = open(sys.argv[1], encoding="utf-16").read().split("\n")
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
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" "$home/Demo.nrp" >/dev/null 2>&1 &
sleep 5
bash "$keys"
sleep 2
