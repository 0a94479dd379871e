#!/usr/bin/env bash
# A seek into a held MIDI chord through the real binary, recorded at a private PulseAudio null
# sink's monitor on a private virtual display:
#   bench/midi_seek.sh LABEL=<folder with tovix and its modules> ...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private_session.sh"
python3 "$here/midi_seek.py" "$HEADLESS_DIR/work" "$@"
