#!/usr/bin/env bash
# The loudness of General MIDI files at full volume, measured at a private PulseAudio null
# sink's monitor on a private virtual display:  bench/midi_loudness.sh BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export HEADLESS_DIR=$(mktemp -d /tmp/tovix-loudness.XXXXXX)
. "$here/../scripts/headless.sh"
trap 'headless_stop; rm -rf "$HEADLESS_DIR"' EXIT
headless_start_display
headless_start_buses
headless_start_sound --private
python3 "$here/midi_loudness.py" "$binary" "$HEADLESS_DIR/work"
