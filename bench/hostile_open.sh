#!/usr/bin/env bash
# Open time and peak memory of the real binary for each hostile file of the end-to-end test
# (tests/e2e/make_hostile_files.py), on a private virtual display and sound server:
#   bench/hostile_open.sh BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private_session.sh" "$1"
mkdir -p "$HEADLESS_DIR/app"
cp "$binary" "$HEADLESS_DIR/app/tovix"
for module in "$(dirname "$binary")"/libtovix_*.so; do
  if [ -f "$module" ]; then cp "$module" "$HEADLESS_DIR/app/"; fi
done
printf '[Option]\r\nLoadLast=0\r\n' >"$HEADLESS_DIR/app/Tovix.ini"
python3 "$here/../tests/e2e/hostile_run.py" "$HEADLESS_DIR/app/tovix" "$HEADLESS_DIR/files"
