#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent and quiet when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev        # fuzz targets
  rsync util-linux                # benchmarks (rsync), unprivileged test runs (setpriv)
  hyperfine time                  # whole-process benchmark (timings, peak memory)
  acl                             # ACL round trips in the tests (setfacl, getfacl)
  dosfstools fusefat              # copies onto a real vfat file system (mkfs.vfat, FUSE mount)
  shared-mime-info desktop-file-utils
  python3
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins  # windows (Qt 6 Widgets, SVG icons)
  libcanberra-dev sound-theme-freedesktop             # event sounds
  xvfb xauth x11-utils trayer                         # windows under a virtual display
  libgl-dev                                           # Qt's CMake package asks for OpenGL headers
  fonts-dejavu-core                                   # a font for offscreen and Xvfb windows
  tzdata locales                  # time-zone and locale tests
  libcurl4-openssl-dev            # HTTP (online services) and SMTP (notification e-mail)
  python3-aiosmtpd openssl        # a real SMTP server for the mail tests, with a test certificate
  lighttpd libsqlite3-dev sqlite3 # our web service: a CGI program under lighttpd, storing in SQLite
  libsecret-1-dev                 # the SMTP password in the desktop's keyring (Secret Service)
  dbus dbus-daemon                # private session buses started by the tests
  python3-dbusmock                # stand-ins for desktop services on the test bus (notifications)
  gnome-keyring                   # a real Secret Service on the test bus
  lintian appstream dpkg-dev fakeroot man-db file libxml2-utils  # the Debian package and its checks
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
