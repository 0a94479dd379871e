#!/usr/bin/env bash
# Hostile and damaged media files through the real binary, one run each (hostile_run.py):
# each opens or is refused within the bound, the window answers, memory stays bounded and the
# error is the device's; a file truncated or deleted while it plays ends cleanly.
. "$TOVIX_E2E_LIB"
here=$(cd "$(dirname "$0")" && pwd)
# Freed memory goes back to use at once, as in the release build: the sanitizer's default
# quarantine (256 MB of freed blocks held back) would blur the peak memory measured here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4"
python3 "$here/hostile_run.py" "$TOVIX" "$WORK/hostile" --check || fail "hostile files"
echo ok
