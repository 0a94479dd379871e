#!/usr/bin/env bash
# Two halves of one tone, given on the command line, play through the real binary and the
# private PulseAudio without a gap: the sink's monitor is recorded until the list has played
# through, and no run of silence longer than 5 ms lies between the first and the last sound
# (one tick between the tracks would leave hundreds of milliseconds).
. "$TOVIX_E2E_LIB"

ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=4" -ac 2 -c:a pcm_s16le \
  -t 2 "$WORK/one.wav" || fail "could not make one.wav"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=4" -ac 2 -c:a pcm_s16le \
  -ss 2 -t 2 "$WORK/two.wav" || fail "could not make two.wav"

# The loudest volume step, so that the tone stands well above the silence threshold.
printf '[Option]\r\nVolume=20\r\n' >"$WORK/Tovix.ini"
parec -d @DEFAULT_MONITOR@ --raw --format=s16le --rate=44100 --channels=2 \
  --latency-msec=20 >"$WORK/heard.raw" &
recorder=$!
"$TOVIX" "$WORK/one.wav" "$WORK/two.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
deadline=$((SECONDS + 30))
until [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Tovix v1.0" ]; do
  [ $SECONDS -lt $deadline ] || fail "the list did not play through"
  sleep 0.05
done
kill "$recorder"
wait "$recorder" 2>/dev/null || true

# The left channel, one sample a line; the longest run of samples within 64 of zero (the
# tone's peak is 16384) between the first and the last louder one, in samples.
longest=$(od -An -v -t d2 -w4 "$WORK/heard.raw" | awk '
  { s = $1 < 0 ? -$1 : $1
    if (s > 64) { if (seen && run > longest) longest = run; seen = 1; run = 0; sounds++ }
    else if (seen) run++ }
  END { print (sounds > 0 ? longest + 0 : -1) }')
[ "$longest" -ge 0 ] || fail "nothing was heard"
echo "longest silence between the tracks: $longest samples at 44.1 kHz"
[ "$longest" -le 220 ] || fail "a gap of $longest samples between the tracks"

click_at "$window" 140 400 # Exit
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo ok
