#!/bin/sh
# Renders every window with sample data into PNG files: scripts/screenshots.sh OUT_DIR [SCENE...]
# Builds the tool when needed. The offscreen platform is used unless QT_QPA_PLATFORM is set
# (e.g. QT_QPA_PLATFORM=xcb under xvfb-run); the tool runs under a private temporary HOME.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 OUT_DIR [SCENE...]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/build.ninja" ]; then
    cmake --preset default -S "$root" >/dev/null
fi
cmake --build "$root/build" --target corvane_screenshots >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$root/build/corvane_screenshots" "$@"
