#!/usr/bin/env bash
# Hostile and damaged media files through the real binary, one run each (hostile_run.py):
# each opens or is refused within the bound, the window answers, memory stays bounded and the
# error is the device's; a file truncated or deleted while it plays ends cleanly.
. "$TOVIX_E2E_LIB"
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/hostile_run.py" "$TOVIX" "$WORK/hostile" --check || fail "hostile files"
echo ok
