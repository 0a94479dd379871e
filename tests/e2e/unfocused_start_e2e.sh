#!/usr/bin/env bash
# A window manager may show a new window without giving it the focus (or none may run at
# all): the files given on the command line still play, without a click into the window.
. "$TOVIX_E2E_LIB"

# This display's window manager goes, so that nothing gives the new window the focus.
for wm in $(pgrep -x openbox); do
  if tr '\0' '\n' <"/proc/$wm/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then
    kill "$wm"
    deadline=$((SECONDS + 10))
    while kill -0 "$wm" 2>/dev/null && [ "$(ps -o stat= -p "$wm" | cut -c1)" != Z ]; do
      [ $SECONDS -lt $deadline ] || fail "the window manager did not go"
      sleep 0.1
    done
  fi
done

ffmpeg -loglevel error -f lavfi -i "sine=frequency=660:duration=30" -ac 2 "$WORK/tone.wav" ||
  fail "could not make tone.wav"
"$TOVIX" "$WORK/tone.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
deadline=$((SECONDS + 20))
until [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "tone.wav" ]; do
  [ $SECONDS -lt $deadline ] || fail "the start-up argument did not play: $(xdotool getwindowname "$window")"
  sleep 0.05
done
[ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] || echo "note: the window had the focus"

kill -TERM "$pid"
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }
echo ok
