#!/usr/bin/env bash
# Installs what is missing, checks the include layering and the format of the sources, builds
# the test build (AddressSanitizer + UndefinedBehaviorSanitizer, warnings as errors), runs every
# test through CTest, then a bounded run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

# A file includes only from its own library and the ones it links (src/CMakeLists.txt).
python3 scripts/check-layers.py
# Every C++ source and header is as the repository's .clang-format writes it.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVIX_SANITIZE=ON -DTOVIX_WERROR=ON \
      -DTOVIX_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" -LE e2e
# The end-to-end tests drive the real binary through a window manager and a sound server. A
# failed one gets one more run, and is named at the end: a test that needs a second run is a
# fault to find (in the program or in the test), not noise.
second_run=()
report_second_runs() {
  if [ ${#second_run[@]} -gt 0 ]; then
    echo "Passed only on their second run (each one a fault to find, not noise):"
    printf '  %s\n' "${second_run[@]}"
  fi
}
trap report_second_runs EXIT
failed_log=build/test/Testing/Temporary/LastTestsFailed.log
if ! ctest --test-dir build/test --output-on-failure -j "$jobs" -L e2e; then
  mapfile -t first_failed < <(cut -d: -f2- "$failed_log")
  rerun=0
  ctest --test-dir build/test --output-on-failure -j "$jobs" -L e2e --rerun-failed || rerun=$?
  for name in "${first_failed[@]}"; do
    if [ "$rerun" -eq 0 ] || ! cut -d: -f2- "$failed_log" | grep -qxF "$name"; then
      second_run+=("$name")
    fi
  done
  [ "$rerun" -eq 0 ] || exit "$rerun"
fi

# Fuzzers: clang + libFuzzer, in a tree of their own, each run for a bounded time.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTOVIX_FUZZ=ON -DTOVIX_TESTS=OFF >/dev/null
if cmake --build build/fuzz -j "$jobs" --target tovix_fuzzers; then
  for fuzzer in build/fuzz/tests/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    corpus=$(mktemp -d)
    echo "fuzz: $(basename "$fuzzer")"
    seeds="tests/fuzz/corpus/$(basename "$fuzzer")"
    [ -d "$seeds" ] || seeds=""
    flags="tests/fuzz/$(basename "$fuzzer").flags" # its own limits, which win
    extra=""
    [ -f "$flags" ] && extra=$(cat "$flags")
    "$fuzzer" -max_total_time="${TOVIX_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 $extra "$corpus" $seeds 2>&1 | tail -n 3
    rm -rf "$corpus"
  done
else
  echo "fuzz: the fuzzers did not build" >&2
  exit 1
fi
