#!/usr/bin/env bash
# A copy of the program beside a broken FFmpeg module and a broken tags module (files that are
# no library): a WMA given on the command line ends in the error box with the device's text
# naming the module, no stream reaches the sound server and no playback thread is left; after
# the box the WAV of the next row plays, without tags.
. "$TOVIX_E2E_LIB"

cp "$TOVIX_BUILD_DIR/libtovix_audio.so" "$WORK/"
printf 'not a library' >"$WORK/libtovix_ffmpeg.so"
printf 'not a library' >"$WORK/libtovix_tags.so"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=660:duration=20" -ac 2 -c:a wmav2 \
  "$WORK/tone.wma" || fail "could not make tone.wma"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=660:duration=20" -ac 2 "$WORK/tone.wav" ||
  fail "could not make tone.wav"

streams() { pactl list short sink-inputs | wc -l; }
players() { ps -L -o comm= -p "$pid" | grep -c '^tovix-play$' || true; }
tags_refused() { grep -c "no tags: the tags module cannot be loaded: .*libtovix_tags.so" "$WORK/log"; }

QT_LOGGING_RULES="tovix.audio.debug=true;tovix.tags.debug=true" "$TOVIX" "$WORK/tone.wma" "$WORK/tone.wav" \
  2>"$WORK/log" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
wait_for_windows 2 20 || fail "no error box for the WMA"
grep -q "Cannot open \"$WORK/tone.wma\": .*libtovix_ffmpeg.so" "$WORK/log" ||
  fail "the device's error does not name the module: $(cat "$WORK/log")"
[ "$(streams)" = 0 ] || fail "a stream reached the sound server for the WMA"
[ "$(players)" = 0 ] || fail "a playback thread was left for the WMA"

# The box: the program's other visible window, under the application's title.
box=""
for id in $(xdotool search --onlyvisible --pid "$pid"); do
  [ "$id" != "$window" ] && [ "$(xdotool getwindowname "$id")" = "Tovix v1.01" ] && box=$id
done
[ -n "$box" ] || fail "the error box does not carry the application's title"
focus_window "$box" || fail "the error box did not take the focus"
xdotool key Return
wait_for_windows 1 10 || fail "the error box did not close"
focus_window "$window" || fail "the window did not take the focus"
xdotool key n p # Next selects the second row (nothing plays), Play starts it
wait_for_output 20 "tone.wav" xdotool getwindowname "$window" || fail "the WAV did not start"
wait_for_output 10 1 streams || fail "the WAV did not reach the sound server"
[ "$(players)" = 1 ] || fail "$(players) playback threads for one track"
wait_for_output 10 1 tags_refused || fail "the broken tags module was not said: $(cat "$WORK/log")"

click_at "$window" 140 400 # Exit
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo ok
