#!/usr/bin/env bash
# Resident memory over Open Playlist / Clear All cycles through the real binary and its file
# dialog, for several builds side by side in one run, on a private display, buses and sound
# server:
#   bench/playlist_cycles.sh LABEL=<folder with tovix and its modules> ...
# CYCLES (default 1000) and ROWS (default 1000, the playlist's rows) change the run; CURVE=<file>
# keeps every cycle's figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private_session.sh"
python3 "$here/playlist_cycles.py" "$HEADLESS_DIR/work" "${CYCLES:-1000}" "${ROWS:-1000}" "$@"
