#!/usr/bin/env bash
# Installs the built program into a temporary DESTDIR and checks what a desktop needs of it: the files
# in their places, a valid desktop entry and MIME package, the icon, the manual where the program looks,
# and the installed program running the example profile. Then makes the Debian package and checks its
# contents and dependencies.
#   CheckInstall.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

for f in usr/bin/nerolt7 usr/share/applications/nerolt7.desktop usr/share/mime/packages/nerolt7.xml \
         usr/share/nerolt7/Nerolt7.pdf; do
  [ -e "$root/$f" ] || fail "not installed: /$f"
done
[ -x "$root/usr/bin/nerolt7" ] || fail "the program is not executable"
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/nerolt7.png"
  [ -f "$icon" ] || fail "no icon of size $size"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size is not a $size x $size PNG"
done

desktop-file-validate "$root/usr/share/applications/nerolt7.desktop" || fail "desktop entry"
xmllint --noout "$root/usr/share/mime/packages/nerolt7.xml" || fail "MIME package is not well-formed"
update-mime-database "$root/usr/share/mime" >/dev/null || fail "update-mime-database"
for type in x-neroltprofile:nrp x-neroltbatchfile:nrb; do
  [ -f "$root/usr/share/mime/application/${type%%:*}.xml" ] || fail "MIME type ${type%%:*} not made"
  grep -q "application/${type%%:*}:\*\.${type##*:}$" "$root/usr/share/mime/globs" ||
    fail "no glob *.${type##*:} for ${type%%:*}"
done
pdfinfo "$root/usr/share/nerolt7/Nerolt7.pdf" >/dev/null || fail "the installed manual is not a PDF"

# The installed program runs the example profile muted, and ends with the run's result.
home="$work/home"
mkdir -p "$home" "$work/backup"
row() { local p="${1%/}/"; printf '%s' "${p//\//\\}"; }
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export NEROLT_DEMO_SOURCE="$(row "$source/examples/tree")"
export NEROLT_DEMO_DESTINATION="$(row "$work/backup")"
log="$(row "$work/demo.log")"
export NEROLT_DEMO_LOG="C:${log%\\}"
status=0
timeout 300 "$root/usr/bin/nerolt7" /mute "$source/examples/Demo.nrp" >"$work/out.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/out.txt" >&2; fail "the installed program's run ended with $status"; }
diff -r "$source/examples/tree" "$work/backup" >/dev/null || fail "the example tree was not backed up"

# The Debian package: the same files, its library dependencies worked out.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null 2>&1) || fail "cpack -G DEB"
deb=$(ls "$work"/package/nerolt7_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/nerolt7 ./usr/share/applications/nerolt7.desktop ./usr/share/mime/packages/nerolt7.xml \
         ./usr/share/nerolt7/Nerolt7.pdf ./usr/share/icons/hicolor/48x48/apps/nerolt7.png \
         "./usr/share/nerolt7/Sounds/Run started.wav" ./usr/share/doc/nerolt7/copyright \
         ./usr/share/doc/nerolt7/changelog.gz; do
  grep -q " $f$" <<<"$contents" || fail "not in the package: $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libssl3 libacl1 libcap2; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib ($depends)"
done
# Debian's own checks of the package: no errors.
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
  if grep -q '^E: ' "$work/lintian.txt"; then
    cat "$work/lintian.txt" >&2
    fail "lintian finds errors in the package"
  fi
fi
echo "installed tree, desktop entry, MIME package, icons, manual, sounds, example run and package: fine"
