#!/usr/bin/env bash
# Resident memory around a MIDI file of 8 million events through the real binary, for several
# builds side by side in one run, on a private display, buses and sound server:
#   bench/midi_memory.sh LABEL=<folder with tovix and its modules> ...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private_session.sh"
python3 "$here/midi_memory.py" "$HEADLESS_DIR/work" "$@"
