#!/usr/bin/env bash
# Runs one end-to-end test script against the real binary:
#   harness.sh <test script> <path of the tovix binary>
# It starts a virtual display with a window manager, private session and system D-Bus buses
# and a private PulseAudio daemon with a null sink, copies the binary into a temporary folder
# (its settings and session files are written beside it), runs the test script with
# TOVIX (the copied binary), WORK (the temporary folder) and the display in its environment,
# and stops everything it started by process id.
set -euo pipefail
script=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

export HEADLESS_DIR=$(mktemp -d /tmp/tovix-e2e.XXXXXX)
. "$root/scripts/headless.sh"
cleanup() {
  headless_stop
  rm -rf "$HEADLESS_DIR"
}
trap cleanup EXIT

headless_start_display
headless_start_buses
# A private system bus too: nothing the program asks of the system bus can reach the real one.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$HEADLESS_DIR/system_bus" \
  >"$HEADLESS_DIR/dbus-system.log" 2>&1 &
HEADLESS_PIDS+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$HEADLESS_DIR/system_bus"
headless_wait_for 10 test -S "$HEADLESS_DIR/system_bus"
headless_start_sound --private

# An installed copy keeps its files in the per-user configuration folder: a temporary one.
export XDG_CONFIG_HOME="$HEADLESS_DIR/config"
# The pictures of tagged tracks go to the cache folder: a temporary one too.
export XDG_CACHE_HOME="$HEADLESS_DIR/cache"
export WORK="$HEADLESS_DIR/app"
mkdir -p "$WORK"
cp "$binary" "$WORK/tovix"
export TOVIX="$WORK/tovix"
export ASAN_OPTIONS=detect_leaks=0
export TOVIX_E2E_LIB="$here/lib.sh"
bash "$script"
