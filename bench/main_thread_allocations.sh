#!/usr/bin/env bash
# Allocations a second on the window's thread while the player plays an MP3, for several builds
# side by side in one run, on a private PulseAudio and a virtual display:
#   bench/main_thread_allocations.sh LABEL=<folder with tovix> ...
# Each player is counted from 10 s after its start over SECONDS (default 60) seconds. The count
# comes from a small allocator wrapper preloaded into it (main_thread_allocations.c).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${SECONDS_MEASURED:-60}
. "$root/bench/private_session.sh"
cc -O2 -shared -fPIC -o "$HEADLESS_DIR/count.so" "$root/bench/main_thread_allocations.c"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=$((seconds + 30))" -ac 2 \
  -c:a libmp3lame -b:a 192k "$HEADLESS_DIR/tone.mp3"

for arg in "$@"; do
  label=${arg%%=*}
  folder=$(cd "${arg#*=}" && pwd)
  app="$HEADLESS_DIR/$label"
  mkdir -p "$app"
  cp "$folder/tovix" "$app/"
  for module in "$folder"/libtovix_*.so; do
    if [ -f "$module" ]; then cp "$module" "$app/"; fi
  done
  counts="$HEADLESS_DIR/$label.counts"
  MALLOC_COUNT_FILE="$counts" LD_PRELOAD="$HEADLESS_DIR/count.so" "$app/tovix" \
    "$HEADLESS_DIR/tone.mp3" >/dev/null 2>&1 &
  pid=$!
  sleep 10
  kill -USR2 "$pid"
  sleep "$seconds"
  kill -USR2 "$pid"
  headless_wait_for 5 test "$(wc -l <"$counts")" -ge 2 || true
  kill -TERM "$pid"
  wait "$pid" || true
  python3 -c "import sys; a, b = map(int, open(sys.argv[1]).read().split()[:2]); \
print(f'{sys.argv[2]:12}{(b - a) / $seconds:10.1f} allocations/s on the main thread')" \
    "$counts" "$label"
done
