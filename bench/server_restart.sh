#!/usr/bin/env bash
# The sound server killed 5 s into a 60 s track and started again, through the real binary, on a
# private virtual display and session bus (the script starts its own server):
#   [SOUND_SERVER=pipewire] [AWAY_S=3] bench/server_restart.sh <folder with tovix and its modules>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(cd "$1" && pwd)
server=${SOUND_SERVER:-pulseaudio}
SOUND_SERVER=none . "$here/private_session.sh"
SOUND_SERVER=$server python3 "$here/server_restart.py" "$HEADLESS_DIR/work" "$folder"
