#!/usr/bin/env bash
# Builds the Debian package from an existing build tree (no rebuild), unpacks it into a
# throw-away root, and checks what it holds, that the installed program runs a backup, and
# what lintian, desktop-file-validate and appstreamcli say of it.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d /tmp/corvane-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/out/corvane_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }

root="$work/root"
dpkg-deb -x "$deb" "$root"

# Exactly these files: nothing missing, nothing else slipped in (tests, the web service).
expected="$work/expected"
{
  printf '%s\n' usr/bin/corvane usr/bin/corvane-gui \
    usr/share/applications/corvane.desktop \
    usr/share/mime/packages/corvane.xml \
    usr/share/metainfo/example.marrowfield.corvane.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/corvane.svg \
    usr/share/man/man1/corvane.1.gz usr/share/man/man1/corvane-gui.1.gz \
    usr/share/doc/corvane/changelog.gz usr/share/doc/corvane/copyright \
    usr/share/lintian/overrides/corvane
  for size in 16 22 24 32 48 64 128 256; do
    echo "usr/share/icons/hicolor/${size}x${size}/apps/corvane.png"
  done
  if [ -d "$source/docs/guide" ]; then
    (cd "$source/docs" && find guide \( -type f -o -type l \) -printf 'usr/share/doc/corvane/%p\n')
  fi
} | sort >"$expected"
(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$work/actual"
diff -u "$expected" "$work/actual" || fail "the package's files differ from the list above"

# The programs find the guide from their own folder (../share/doc/corvane/guide).
[ -f "$root/usr/bin/../share/doc/corvane/guide/index.html" ] || fail "no guide beside the programs"

# The dependencies are computed from the programs' libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libqt6dbus6 libsecret-1-0 libcurl4 libcanberra0 qt6-qpa-plugins libqt6svg6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# The console program is Qt-free and needs no shared library at all.
if readelf -d "$root/usr/bin/corvane" | grep -q NEEDED; then
  readelf -d "$root/usr/bin/corvane" | grep NEEDED
  fail "usr/bin/corvane links shared libraries"
fi
for size in 16 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/corvane.png" |
    grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not a ${size}px PNG"
done

desktop-file-validate "$root/usr/share/applications/corvane.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.marrowfield.corvane.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "metainfo"; }
xmllint --noout "$root/usr/share/mime/packages/corvane.xml" || fail "MIME package"
grep -q 'pattern="\*.cvn"' "$root/usr/share/mime/packages/corvane.xml" || fail "no *.cvn glob"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/corvane.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page warnings: $man_warnings"
# Every option of the command line is in the manual page.
manual=$(zcat "$root/usr/share/man/man1/corvane.1.gz")
for option in /i /f /s /a /e /q /c /d /g /v -h --help --version; do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" <<<"$manual" || fail "manual lacks $option"
done

# The installed programs run: the version without a display (and with one, without starting
# the windows), the windows program's libraries load, and a command-line backup.
home="$work/home"
mkdir -p "$home/Documents/notes"
echo "first" >"$home/Documents/a.txt"
echo "second" >"$home/Documents/notes/b.txt"
run() { env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
[ "$(run "$root/usr/bin/corvane" --version)" = "Corvane $version" ] || fail "corvane --version"
[ "$(run DISPLAY=:97 "$root/usr/bin/corvane" --version)" = "Corvane $version" ] ||
  fail "corvane --version with a display"
[ "$(run QT_QPA_PLATFORM=offscreen "$root/usr/bin/corvane-gui" --version)" = "Corvane $version" ] ||
  fail "corvane-gui --version"
cp "$source/examples/home.cvn" "$work/home.cvn"
run "$root/usr/bin/corvane" /f "$work/home.cvn" /s Home /a backup /e /v >"$work/run.log" 2>&1 ||
  { cat "$work/run.log"; fail "the installed program's backup"; }
[ "$(cat "$home/Corvane Backups/Documents/notes/b.txt")" = "second" ] ||
  { cat "$work/run.log"; fail "the backup did not copy the files"; }

# lintian: no errors (warnings are looked at by hand).
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
cat "$work/lintian.log"
echo "package: $(basename "$deb") OK"
