#!/usr/bin/env bash
# Memory and CPU of the whole player while it plays a 192 kbit/s MP3 and a 16-bit WAV for
# SECONDS_MEASURED (default 60) seconds each, and idle, side by side in one run with FFmpeg's
# own player (ffplay, without its window) as a reference, on a private display, buses and sound
# server; bench/playback_cpu.py measures. Goals: at most 40 MB resident while the MP3 or the
# WAV plays, and 0.30 % of a core on the MP3.
#   bench/playback_memory.sh [folder with tovix and its modules, default build/release]
# Make that folder with
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF \
#     -DTOVIX_BENCH=ON && cmake --build build/release
# MEMORY_MAP=1 also lists each player's memory by mapping.
# THREADS=1 also lists the CPU and wake-ups of each thread.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
. "$root/bench/private_session.sh"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/playback_cpu.py" --seconds "${SECONDS_MEASURED:-60}" ${MEMORY_MAP:+--map} \
  ${THREADS:+--threads} \
  --files mp3,wav,idle tovix="$build" ffplay
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
