#!/bin/sh
# Builds tools/make_skin in a temporary folder and redraws resources/skin/ and the icon theme
# resources/icons/hicolor/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root/tools" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$work" -j2 make_skin >/dev/null
QT_QPA_PLATFORM=offscreen "$work/make_skin" "$root/resources/skin" "$root/resources/icons/hicolor"
