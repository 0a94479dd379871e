#!/usr/bin/env bash
# Builds a release tree with the benchmarks and runs them: the start-up benchmark of the
# real binary (on the current display, or a virtual one) and every bench_* program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF -DTOVIX_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)"

if [ -z "${DISPLAY:-}" ]; then
  . scripts/headless.sh
  trap headless_stop EXIT
  headless_start_display
  headless_start_buses
  headless_start_sound
fi
python3 bench/startup.py build/bench/tovix "${TOVIX_BENCH_RUNS:-9}"
python3 bench/playback_cpu.py --seconds 20 tovix=build/bench
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] && "$b"
done
