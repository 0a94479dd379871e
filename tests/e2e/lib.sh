# Helpers for end-to-end test scripts (sourced).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to $1 seconds for a visible window of process $2 that has stopped moving (the
# window manager places it after it is mapped: a click sent before that lands elsewhere);
# prints its id.
wait_for_window() {
  local deadline=$((SECONDS + $1)) id="" where="" last="" steady=0
  while [ $SECONDS -lt $deadline ]; do
    [ -n "$id" ] || id=$(xdotool search --onlyvisible --pid "$2" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      where=$(xdotool getwindowgeometry "$id" 2>/dev/null || true)
      if [ -n "$where" ] && [ "$where" = "$last" ]; then
        steady=$((steady + 1))
        if [ $steady -ge 3 ]; then
          echo "$id"
          return 0
        fi
      else
        steady=0
      fi
      last=$where
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $1 seconds until the command "${@:3}" prints exactly $2.
wait_for_output() {
  local deadline=$((SECONDS + $1)) want=$2 got=""
  shift 2
  while [ $SECONDS -lt $deadline ]; do
    got=$("$@" 2>/dev/null || true)
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  echo "wanted '$want', got '$got' from: $*" >&2
  return 1
}

# Waits up to $1 seconds for process $2 (a child of the calling shell) to end and sets
# EXIT_STATUS to its exit status. Call it directly, not in a command substitution.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$2" 2>/dev/null && [ "$(ps -o stat= -p "$2" | cut -c1)" != Z ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
  EXIT_STATUS=0
  wait "$2" || EXIT_STATUS=$?
}

# Waits up to $2 seconds until process $3 (by default $pid, the program under test) shows $1
# visible windows (a menu or a dialog counts as one).
wait_for_windows() {
  local deadline=$((SECONDS + $2)) process=${3:-$pid}
  while [ $SECONDS -lt $deadline ]; do
    [ "$(xdotool search --onlyvisible --pid "$process" 2>/dev/null | wc -l)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# Clicks at client coordinates x y of window id.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Activates window id $1 and waits until it has the keyboard focus, so that keys typed with
# `xdotool key` (XTEST) reach it. The window manager is asked first; should it not answer (a
# test run has been seen to go on without one), the focus is set directly after a second.
focus_window() {
  local deadline=$((SECONDS + 10)) tries=0
  while [ $SECONDS -lt $deadline ]; do
    xdotool windowactivate "$1" 2>/dev/null || true
    tries=$((tries + 1))
    [ $tries -le 10 ] || xdotool windowfocus "$1" 2>/dev/null || true
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] || \
       [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}
