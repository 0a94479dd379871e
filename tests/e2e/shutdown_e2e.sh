#!/usr/bin/env bash
# Arming the countdown at 0:00:02 through the window ends in exactly one non-interactive
# PowerOff call to logind, made after the settings file was written, and nothing else asked
# of logind. A logind that never answers holds up nothing: the window keeps answering (its
# menu opens) and closes at once. logind is a fake on the harness's private system bus; the
# machine's own is never reached.
. "$TOVIX_E2E_LIB"

# Waits up to $1 seconds until the command that follows succeeds.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

case "${DBUS_SYSTEM_BUS_ADDRESS:-}" in
  "unix:path=$HEADLESS_DIR/"*) ;;
  *) fail "the system bus is not the harness's private bus: refusing to run" ;;
esac
[ -x "${TOVIX_FAKE_LOGIND:-}" ] || fail "TOVIX_FAKE_LOGIND does not name the fake logind"

log="$WORK/logind.log"
settings="$WORK/Tovix.ini"
fake=""
trap '[ -z "$fake" ] || kill "$fake" 2>/dev/null || true' EXIT

# Starts the fake logind (with "silent" it never answers PowerOff) and the program, and arms
# the countdown at 0:00:02; sets fake, pid and window.
start_and_arm() {
  [ -z "$fake" ] || { kill "$fake"; wait "$fake" 2>/dev/null || true; }
  rm -f "$log"
  "$TOVIX_FAKE_LOGIND" "$log" "$settings" "$@" &
  fake=$!
  wait_until 10 grep -qx ready "$log" || fail "the fake logind did not start"
  "$TOVIX" &
  pid=$!
  window=$(wait_for_window 20 "$pid") || fail "no window appeared"
  rm -f "$settings"
  # The seconds field (group box at 21,300; field at 187,16, 35 x 22): select it all, type 2.
  click_at "$window" 216 327
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 50 2
  # "Enable" (38,43 in the group box, 73 x 25).
  click_at "$window" 95 355
  wait_until 20 grep -q '^PowerOff' "$log" || fail "no PowerOff call; log: $(cat "$log")"
  wait_for_output 5 "Time up" xdotool getwindowname "$window" || fail "no 'Time up' caption"
}

start_and_arm
# The Exit button; the program goes on after an accepted request until it is ended.
click_at "$window" 140 400
wait_for_exit 20 "$pid" || fail "the program did not end"
calls=$(grep -c '^PowerOff' "$log")
[ "$calls" = 1 ] || fail "$calls PowerOff calls"
grep -qx 'PowerOff interactive=false settings=yes' "$log" ||
  fail "unexpected call: $(grep '^PowerOff' "$log")"
[ "$(grep -cv -e '^ready$' -e '^PowerOff' "$log")" = 0 ] || fail "other calls: $(cat "$log")"

# logind takes the call and never answers (the call's own timeout is 25 s): the window's
# menu opens and closes again and again meanwhile, and Exit ends the program at once.
start_and_arm silent
# A click can be lost to the window manager now and then: each round clicks up to three times,
# 9 s in all, still well inside the 25 s that a blocking call would hold the window.
open_menu() {
  local try
  for try in 1 2 3; do
    xdotool mousemove --window "$window" 150 150 click 3
    wait_for_windows 2 3 && return 0
  done
  return 1
}
for round in 1 2 3 4 5; do
  open_menu || fail "the menu did not open while logind held the call (round $round)"
  xdotool key --clearmodifiers Escape
  wait_for_windows 1 5 || fail "the menu did not close (round $round)"
done
click_at "$window" 140 400
wait_for_exit 10 "$pid" || fail "the program did not end while logind held the call"
echo "ok"
