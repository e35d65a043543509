#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, unpacks it into a
# fresh folder root (no root rights, no system change), checks its desktop
# entry and metadata, and plays the demo script from the installed tree.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls -t "$build"/zaz_*.deb | head -n 1)"
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Depends | sed 's/^/depends: /'
echo "size: $(stat -c %s "$deb") bytes ($(ls "$build"/zaz-dbgsym_*.ddeb >/dev/null 2>&1 && echo "debug symbols apart in $(basename "$(ls -t "$build"/zaz-dbgsym_*.ddeb | head -n 1)")"))"
# Debian's own checks: no error (warnings are printed).
lintian --fail-on error "$deb"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dpkg -x "$deb" "$stage"
app_id="$(basename "$(ls "$stage"/usr/share/applications/*.desktop)" .desktop)"
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --explain "$stage/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null
for size in 16 32 48 64 128 256 512; do
  test -s "$stage/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done

"$stage/usr/bin/zaz" --version
# The installed program must read its own data, not the source tree's: run it
# from an unrelated folder with a save folder of its own.
saves="$stage/saves"
mkdir -p "$saves"
(cd "$stage" && ./usr/bin/zaz headless --seed 1 --data-dir "$saves" \
   --script ./usr/share/zaz/data/scripts/demo.zaz >"$stage/demo.out")
grep -q '"GameManager"' "$stage/demo.out"
# Screenshots go through the window module, which the installed program finds
# in its library folder; the package depends on what the module links.
(cd "$stage" && ./usr/bin/zaz headless --seed 1 --data-dir "$saves" \
   --script ./usr/share/zaz/data/scripts/demo.zaz --screenshot "2:$stage/shot.png" >/dev/null)
test -s "$stage/shot.png"
# Shipped stripped, with the machine-readable copyright the credits make.
file "$stage/usr/bin/zaz" | grep -q ', stripped'
head -n 1 "$stage/usr/share/doc/zaz/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
test -s "$stage/usr/share/doc/zaz/changelog.gz"
dpkg-deb --field "$deb" Depends | grep -q libsdl2-2.0
echo "package check: installed tree plays the demo and draws it"
