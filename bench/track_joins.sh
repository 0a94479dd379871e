#!/usr/bin/env bash
# The silence, overlap and clicks where tracks join, and what a late edit or a pause near a
# track's end replays (bench/track_joins.py), for one or more builds side by side, on a private
# display, buses and PulseAudio:
#   bench/track_joins.sh [LABEL=<folder with tovix and its modules> ...]
# (default: release=build/release). Goals: no silence and no overlap for WAV and MP3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "release=$root/build/release"
. "$root/bench/private_session.sh"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/track_joins.py" "$@"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
