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
. "$here/session.sh"
start_session
example_profile
start_program "$program"
sleep 4
if [ -n "${NEROLT_A11Y_RUN:-}" ]; then "$NEROLT_A11Y_RUN"; else /usr/bin/python3 "${NEROLT_A11Y_SCRIPT:-$here/open_and_count.py}" "$@"; fi
