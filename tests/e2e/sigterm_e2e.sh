#!/usr/bin/env bash
# The desktop ends the session (SIGTERM at logout, SIGHUP when a terminal closes): the program
# writes the settings and the session as its close does, and ends. At whatever moment the
# signal comes, both files are whole and the session holds the run's list.
. "$TOVIX_E2E_LIB"

for name in one two; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=60" -ac 2 "$WORK/$name.wav" ||
    fail "could not make $name.wav"
done

# Both files there, the settings file a whole one, and the session holding both rows.
check_files() {
  grep -q '^\[Option\]' "$WORK/Tovix.ini" && grep -q '^LoadLast=' "$WORK/Tovix.ini" ||
    fail "$1: the settings file is not whole: $(cat "$WORK/Tovix.ini" 2>&1)"
  grep -qa one.wav "$WORK/loadlast.tvx" && grep -qa two.wav "$WORK/loadlast.tvx" ||
    fail "$1: the session does not hold the run's list"
}

# The run's list: the two start-up arguments, written at a SIGTERM while the first plays.
"$TOVIX" "$WORK/one.wav" "$WORK/two.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
wait_for_output 20 one.wav xdotool getwindowname "$window" || fail "the arguments did not play"
rm -f "$WORK/Tovix.ini" "$WORK/loadlast.tvx"
kill -TERM "$pid"
wait_for_exit 20 "$pid" || fail "SIGTERM did not end the program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGTERM"
check_files "SIGTERM while playing"

# Later runs restore that list; the signal comes at random moments from the start on, twice
# in a row in some runs (it is handled once).
for round in 1 2 3 4 5 6 7 8; do
  signal=TERM
  [ $((round % 4)) = 0 ] && signal=HUP
  delay=$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", (r % 300) / 100 }')
  "$TOVIX" &
  pid=$!
  sleep "$delay" # the random moment itself, not a wait for something
  kill -"$signal" "$pid" 2>/dev/null || true
  [ $((round % 3)) != 0 ] || kill -"$signal" "$pid" 2>/dev/null || true
  wait_for_exit 30 "$pid" || fail "round $round: SIG$signal after ${delay}s did not end the program"
  # 0 once the handler is in place; killed by the signal only before (the files untouched).
  case $EXIT_STATUS in
    0 | 129 | 143) ;;
    *) fail "round $round: exit status $EXIT_STATUS" ;;
  esac
  check_files "round $round (SIG$signal after ${delay}s, status $EXIT_STATUS)"
  echo "round $round: SIG$signal after ${delay}s, status $EXIT_STATUS"
done
echo ok
