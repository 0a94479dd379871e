#!/usr/bin/env bash
# Open to first sound (bench/open_to_sound.py) for one or more builds side by side, on a private
# display, buses and PulseAudio:
#   bench/open_to_sound.sh [LABEL=<folder with tovix and its modules> ...]
# (default: release=build/release). RUNS sets how many opens of each kind follow the first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "release=$root/build/release"
. "$root/bench/private_session.sh"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/open_to_sound.py" --runs "${RUNS:-10}" "$@"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
