#!/usr/bin/env bash
# Open time and peak memory of the real binary for each hostile file of the end-to-end test
# (tests/e2e/make_hostile_files.py), on a private virtual display and sound server:
#   bench/hostile_open.sh BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export HEADLESS_DIR=$(mktemp -d /tmp/tovix-hostile.XXXXXX)
. "$here/../scripts/headless.sh"
trap 'headless_stop; chmod -R u+rwX "$HEADLESS_DIR"; rm -rf "$HEADLESS_DIR"' EXIT
headless_start_display
headless_start_buses
headless_start_sound --private
mkdir -p "$HEADLESS_DIR/app"
cp "$binary" "$HEADLESS_DIR/app/tovix"
[ -f "$(dirname "$binary")/libtovix_audio.so" ] && cp "$(dirname "$binary")/libtovix_audio.so" "$HEADLESS_DIR/app/"
printf '[Option]\r\nLoadLast=0\r\n' > "$HEADLESS_DIR/app/Tovix.ini"
python3 "$here/../tests/e2e/hostile_run.py" "$HEADLESS_DIR/app/tovix" "$HEADLESS_DIR/files"
