# Sourced by the benchmarks that run the real binary: a private virtual display, D-Bus buses
# and sound server with a null sink "tovix_null" (PulseAudio, or PipeWire with its PulseAudio
# server when SOUND_SERVER=pipewire, none when SOUND_SERVER=none) in a temporary folder, all stopped and the
# folder removed when the script exits. Given a program as $1, sets `binary` to its absolute path.
if [ -f "${1:-}" ]; then
  binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fi
export HEADLESS_DIR=$(mktemp -d /tmp/tovix-bench.XXXXXX)
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/headless.sh"
trap 'headless_stop; chmod -R u+rwX "$HEADLESS_DIR"; rm -rf "$HEADLESS_DIR"' EXIT
headless_start_display
headless_start_buses
if [ "${SOUND_SERVER:-pulseaudio}" = pipewire ]; then
  headless_start_pipewire
elif [ "${SOUND_SERVER:-}" = none ]; then
  : # the caller starts its own
else
  headless_start_sound --private
fi
