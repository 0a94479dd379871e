#!/usr/bin/env bash
# The loudness of General MIDI files at full volume, measured at a private PulseAudio null
# sink's monitor on a private virtual display:  bench/midi_loudness.sh BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private_session.sh" "$1"
python3 "$here/midi_loudness.py" "$binary" "$HEADLESS_DIR/work"
