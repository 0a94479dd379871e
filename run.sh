#!/usr/bin/env bash
# ./run.sh [FILE...]: installs what is missing, builds the release binary under build/, and
# starts Tovix with the given files. With no display, it runs the player on a virtual display
# for a few seconds, saves a screenshot of its window and prints where.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target tovix
binary="$PWD/build/release/tovix"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$binary" "$@"
fi

. scripts/headless.sh
trap headless_stop EXIT
headless_start_display
headless_start_buses
headless_start_sound
"$binary" "$@" &
player=$!
HEADLESS_PIDS+=($player)
headless_wait_for 10 sh -c "xdotool search --onlyvisible --pid $player | grep -q ."
sleep "${TOVIX_RUN_SECONDS:-4}"
shot="$PWD/build/tovix-screenshot.png"
window=$(xdotool search --onlyvisible --pid "$player" | head -n 1)
import -window "$window" -frame "$shot" 2>/dev/null || import -window root "$shot"
echo "screenshot: $shot"
