#!/usr/bin/env bash
# Playback measurements of two builds side by side, in one run, on a private PulseAudio with a
# null sink and a virtual display: the silence, overlap and clicks where tracks join and what a
# late edit or a pause near a track's end replays, captured sample-exact (bench/track_joins.py),
# what preparing a MIDI file as the next track costs the playing one (bench/next_track_prepare.py)
# and the CPU, wake-ups and memory of the player while it plays an MP3 (bench/playback_cpu.py,
# with FFmpeg's player as a reference).
#   scripts/bench-playback.sh <folder of the "before" build> [<folder of the "after" build>]
# A folder holds tovix and libtovix_audio.so, as a release build tree does. The "before" build
# is typically main's, made first with
#   git archive main | tar -x -C /tmp/before && cmake -S /tmp/before -B /tmp/before/build \
#     -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build /tmp/before/build
# CPU_SECONDS (default 60) sets how long each player is measured; MEMORY_MAP=1 also lists each
# player's memory by mapping.
# SOUND_SERVER=pipewire runs both under PipeWire and its PulseAudio server instead of PulseAudio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
before=$(cd "$1" && pwd)
after=$(cd "${2:-build/release}" && pwd)

. "$root/bench/private_session.sh"

python3 bench/track_joins.py before="$before" after="$after"
python3 bench/next_track_prepare.py before="$before" after="$after"
python3 bench/playback_cpu.py --seconds "${CPU_SECONDS:-60}" ${MEMORY_MAP:+--map} \
  --files mp3,wav,idle before="$before" after="$after" ffplay
