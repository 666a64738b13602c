# The start shared by measure.sh and orca_hears.sh, sourced inside their Xvfb and session bus with
# $home (a fresh directory) and $here (this directory) set.

# The accessibility bus and a window manager.
start_session() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 1
  openbox >/dev/null 2>&1 &
}

# The example profile, without its run after opening (line 115) and without ending the program after a
# run (line 121), on folders of its own under $home; NEROLT_A11Y_SET="62=1 ..." sets further lines (62:
# the preview).
example_profile() {
  mkdir -p "$home/src/a" "$home/dest"
  echo text > "$home/src/a/file.txt"
  echo text > "$home/src/.dotfile"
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
}

# The program on the example profile, with its home under $home and its accessibility on.
start_program() {
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$1" "$home/Demo.nrp" >/dev/null 2>&1 &
}
