#!/usr/bin/env bash
# Playback through the real binary and the real engine: three generated tones given on the
# command line play through in Normal mode, one after the other, and the caption ends at
# "Tovix v1.0"; then in Loop mode the first row starts again after the last.
. "$TOVIX_E2E_LIB"

for name in one two three; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=660:duration=1.2" -ac 2 "$WORK/$name.wav" ||
    fail "could not make $name.wav"
done

# Follows the window caption until it reads $1 or $2 seconds pass; the captions seen, one
# per change, are in CAPTIONS.
CAPTIONS=()
follow_captions_until() {
  local deadline=$((SECONDS + $2)) last="" title
  while [ $SECONDS -lt $deadline ]; do
    title=$(xdotool getwindowname "$window" 2>/dev/null || true)
    if [ -n "$title" ] && [ "$title" != "$last" ]; then
      CAPTIONS+=("$title")
      last=$title
      [ "$title" = "$1" ] && return 0
    fi
    sleep 0.05
  done
  return 1
}

"$TOVIX" "$WORK/one.wav" "$WORK/two.wav" "$WORK/three.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
follow_captions_until "Tovix v1.0" 30 || fail "the list did not play through: ${CAPTIONS[*]}"
expected="one.wav two.wav three.wav Tovix v1.0"
seen=$(printf '%s\n' "${CAPTIONS[@]}" | grep -v '^Tovix v1.01$' | paste -sd' ')
[ "$seen" = "$expected" ] || fail "captions were: $seen"

# Loop mode through the mode menu (Normal, Random/ Shuffle, Loop/ Repeat), then Play (P):
# the last row is still selected, so it plays, and row 0 follows it.
xdotool windowactivate --sync "$window" 2>/dev/null || true
click_at "$window" 261 207 # the mode button
wait_for_windows 2 10 || fail "the mode menu did not open"
xdotool key Down Down Down Return
wait_for_windows 1 10 || fail "the mode menu did not close"
CAPTIONS=()
focus_window "$window" || fail "the window did not take the focus"
xdotool key p
follow_captions_until "one.wav" 20 || fail "Loop did not start row 0 again: ${CAPTIONS[*]}"
# The first caption seen may still be the one of the end of the list, from before the key.
started=$(printf '%s\n' "${CAPTIONS[@]}" | grep -v '^Tovix v1.0' | head -n 1)
[ "$started" = "three.wav" ] || fail "Play in Loop mode started: ${CAPTIONS[*]}"

click_at "$window" 140 400 # Exit
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo ok
