#!/usr/bin/env bash
# Keys on the real window: right after start the focus is on the File button, so X alone
# presses Exit; Alt+X presses it from the list too. Each close ends the process with 0 and
# writes the settings and the session file beside the executable.
. "$TOVIX_E2E_LIB"

run_and_press() { # <keys...>
  rm -f "$WORK/Tovix.ini" "$WORK/loadlast.tvx"
  "$TOVIX" &
  local pid=$!
  local window
  window=$(wait_for_window 20 "$pid") || fail "no window"
  focus_window "$window" || fail "the window did not take the focus"
  for key in "$@"; do
    xdotool key "$key"
  done
  wait_for_exit 20 "$pid" || { kill "$pid"; fail "keys $* did not close the window"; }
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $*"
  [ -f "$WORK/Tovix.ini" ] || fail "no settings file after $*"
  [ -f "$WORK/loadlast.tvx" ] || fail "no session file after $*"
}

run_and_press x
run_and_press Tab alt+x
echo ok
