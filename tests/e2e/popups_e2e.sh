#!/usr/bin/env bash
# Closing a pop-up never runs the activation handler again. With "Load Last Session at
# startup" on and a session file present, a second run of the handler would put the saved
# rows back over the user's edits. Each round starts the program on a session of two rows,
# clears the list (Ctrl+X), opens and closes one kind of pop-up, and exits: the session file
# written at the close must hold what the user left, not the saved rows.
. "$TOVIX_E2E_LIB"

cd "$WORK"
for name in one two typed; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=5" -ac 2 "$WORK/$name.wav" ||
    fail "could not make $name.wav"
done

# Opens a pop-up with the command "$@", waits for it, and gives it the keys in KEYS.
popup() {
  "$@"
  wait_for_windows 2 10 || fail "$round: the pop-up did not open"
  # shellcheck disable=SC2086
  xdotool key --delay 80 $KEYS
  wait_for_windows 1 10 || fail "$round: the pop-up did not close"
}

right_click_list() { xdotool mousemove --window "$window" 120 70 click 3; }
click_mode_button() { click_at "$window" 261 207; }
right_click_countdown() { xdotool mousemove --window "$window" 265 365 click 3; }

# Makes the saved session: the two rows from the start-up arguments, written at the close.
"$TOVIX" "$WORK/one.wav" "$WORK/two.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
# The arguments are in the list once the first of them plays.
wait_for_output 20 one.wav xdotool getwindowname "$window" || fail "the arguments did not play"
click_at "$window" 140 400 # Exit
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }
grep -qa one.wav loadlast.tvx && grep -qa two.wav loadlast.tvx || fail "no session was saved"
cp loadlast.tvx saved.tvx

rounds=(
  "context menu, Escape"
  "context menu, an item of its sub-menu"
  "mode menu, an item"
  "mode menu, Escape"
  "countdown menu, its item"
  "path typed in the File dialog"
)
failures=()
for round in "${rounds[@]}"; do
  cp saved.tvx loadlast.tvx
  "$TOVIX" &
  pid=$!
  window=$(wait_for_window 20 "$pid") || fail "$round: no window appeared"
  focus_window "$window" || fail "$round: the window did not take the focus"
  xdotool key ctrl+x # Clear All
  expect=""
  case $round in
  "context menu, Escape") KEYS="Escape" popup right_click_list ;;
  "context menu, an item of its sub-menu")
    # "Player Control [Keyboard Shortcut]" is the ninth item; "Stop" the second of its menu.
    KEYS="Down Down Down Down Down Down Down Down Down Right Down Return" popup right_click_list
    ;;
  "mode menu, an item") KEYS="Down Down Down Return" popup click_mode_button ;;
  "mode menu, Escape") KEYS="Escape" popup click_mode_button ;;
  "countdown menu, its item") KEYS="Down Return" popup right_click_countdown ;;
  "path typed in the File dialog")
    xdotool key ctrl+f
    wait_for_windows 2 10 || fail "$round: the File dialog did not open"
    # Typed letter by letter, the path brings up the dialog's completer list.
    xdotool type --delay 40 "$WORK/typed.wa"
    wait_for_windows 3 10 || fail "$round: the completer list did not come up"
    xdotool type --delay 40 "v"
    xdotool key Return
    deadline=$((SECONDS + 10))
    until wait_for_windows 1 1; do
      [ $SECONDS -lt $deadline ] || fail "$round: the File dialog did not close"
      xdotool key Return # the first Return may only close the completer list
    done
    expect=typed.wav
    ;;
  esac
  focus_window "$window" || fail "$round: the window did not take the focus back"
  click_at "$window" 140 400 # Exit
  wait_for_exit 20 "$pid" || { kill "$pid"; fail "$round: the program did not end"; }
  if grep -qa -e one.wav -e two.wav loadlast.tvx; then
    failures+=("$round: the saved rows came back over the user's edits")
  elif [ -n "$expect" ] && ! grep -qa "$expect" loadlast.tvx; then
    failures+=("$round: the typed file is not in the list")
  else
    echo "ok: $round"
  fi
done
[ ${#failures[@]} -eq 0 ] || fail "$(printf '%s; ' "${failures[@]}")"
echo ok
