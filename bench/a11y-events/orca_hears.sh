#!/usr/bin/env bash
# Prints what Orca says while keys are pressed in the program: Orca runs with speech on (a silent
# speech-dispatcher module; with speech off Orca drops what it would say) and a debug log, from which
# the spoken lines are taken. Needs (not part of the program's setup):
#   apt-get install orca speech-dispatcher xvfb dbus at-spi2-core python3-pyatspi xdotool openbox
# Usage: bench/a11y-events/orca_hears.sh path/to/nerolt7 keys.sh
#   keys.sh is a bash script run once the program is up (xdotool key Tab; sleep 1; ...). As measure.sh,
#   it opens the example profile without its run after opening; NEROLT_A11Y_SET="62=1" sets further
#   lines (62: the preview); NEROLT_ORCA_LOG=file keeps Orca's whole debug log (its events and focus).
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
orca_pid=
# Orca first, waited for: it writes the end of its log only as it shuts down.
finish() {
  if [ -n "$orca_pid" ]; then
    kill "$orca_pid" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.5; done
  fi
  kill $(jobs -p) 2>/dev/null || true
  [ -z "${NEROLT_ORCA_LOG:-}" ] || cp "$log" "$NEROLT_ORCA_LOG"
  grep "SPEECH OUTPUT" "$log" | sed "s/^[0-9:.]* - SPEECH OUTPUT: //; s/{.*//"
  rm -rf "$home"
}
trap finish EXIT
mkdir -p "$home/.config/speech-dispatcher" "$home/run"
chmod 700 "$home/run"
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n' > "$home/.config/speech-dispatcher/speechd.conf"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/run
. "$here/session.sh"
start_session
orca --replace --debug-file "$log" >/dev/null 2>&1 &
orca_pid=$!
sleep 5
example_profile
start_program "$program"
sleep 5
bash "$keys"
sleep 2
