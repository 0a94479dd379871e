#!/usr/bin/env bash
# The balloon notice on a real display: started with a file of an unsupported kind, the
# program points a notice at the list's top-right corner. The notice's window is shaped:
# pixels just outside the shape show what lies under it (the same pixels once it has gone),
# pixels inside are the pale yellow notice background inside a black outline. It takes
# neither the activation nor the keys: X typed while it is up still presses Exit.
. "$TOVIX_E2E_LIB"

cd "$WORK"
: >notes.txt
shots=$(mktemp -d "$WORK/shots.XXXXXX")

# The notice names its window after its message.
notice_name='^File format is not supported\. Supported file format'

# Waits up to $1 seconds for the notice to be on screen, then sets NOTICE to its window id
# and X Y W H to its position and size (one xdotool call, so that it is quick).
wait_for_notice() {
  local deadline=$((SECONDS + $1)) out
  while [ $SECONDS -lt $deadline ]; do
    if out=$(xdotool search --onlyvisible --name "$notice_name" getwindowgeometry 2>/dev/null) &&
      [ -n "$out" ]; then
      NOTICE=$(sed -n 's/^Window //p' <<<"$out" | head -n 1)
      X=$(sed -n 's/.*Position: \([0-9-]*\),.*/\1/p' <<<"$out" | head -n 1)
      Y=$(sed -n 's/.*Position: [0-9-]*,\([0-9-]*\).*/\1/p' <<<"$out" | head -n 1)
      W=$(sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p' <<<"$out" | head -n 1)
      H=$(sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p' <<<"$out" | head -n 1)
      return 0
    fi
    sleep 0.02
  done
  return 1
}

# Waits up to $1 seconds for the main window (not override-redirect) of process $2; prints
# its id.
wait_for_main() {
  local deadline=$((SECONDS + $1)) w
  while [ $SECONDS -lt $deadline ]; do
    for w in $(xdotool search --onlyvisible --pid "$2" 2>/dev/null); do
      if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no'; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}

# What is on screen, for a failure message.
describe_screen() {
  local w
  echo "active window: $(xdotool getactivewindow 2>/dev/null || echo none)" >&2
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    echo "window $w: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
}

notice_up() {
  [ -n "$(xdotool search --onlyvisible --name "$notice_name" 2>/dev/null)" ]
}

# Saves the screen's rectangle X Y W H as a binary PPM file $1.
capture() {
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage -depth 8 "ppm:$1"
}

# Prints "r g b" of pixel ($2, $3) of PPM file $1 (W wide).
pixel() {
  local magic dims max header
  { read -r magic; read -r dims; read -r max; } <"$1"
  header=$((${#magic} + ${#dims} + ${#max} + 3))
  od -An -tu1 -j $((header + ($3 * W + $2) * 3)) -N3 "$1" | xargs
}

# ---- Run 1: the shape, against what lies under the notice ------------------------------------
# The notice closes itself after 2 s; the program is stopped (SIGSTOP) while the screen is
# looked at, so that a slow machine cannot miss it.
attempt=0
while :; do
  attempt=$((attempt + 1))
  [ $attempt -le 3 ] || fail "the notice never showed painted, three times"
  "$TOVIX" "$WORK/notes.txt" &
  pid=$!
  wait_for_notice 30 "$pid" || { describe_screen "$pid"; fail "no notice appeared"; }
  kill -STOP "$pid"
  capture "$shots/with.ppm"
  main=$(wait_for_main 20 "$pid") || fail "no main window"
  active=$(xdotool getactivewindow 2>/dev/null || true)
  kill -CONT "$pid"
  [ "$(pixel "$shots/with.ppm" $((W / 2)) 5)" = "255 255 225" ] && break
  # Caught before its first paint: try again.
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

[ "$active" = "$main" ] || fail "the notice took the activation (active $active, main $main)"

# The tip lies on the list's outer top-right corner: the list sits at 21, 11 in the main
# window's client area and is 253 wide.
main_x=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
main_y=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
[ $((X + 20)) -eq $((main_x + 21 + 253)) ] || fail "tip x $((X + 20)), list right $((main_x + 274))"
[ $((Y + H)) -eq $((main_y + 11)) ] || fail "tip y $((Y + H)), list top $((main_y + 11))"

# Once the notice has gone (2 s), the same rectangle shows what lay under it.
deadline=$((SECONDS + 20))
while notice_up; do
  [ $SECONDS -lt $deadline ] || fail "the notice did not close by itself"
  sleep 0.1
done
capture "$shots/without.ppm"
body_bottom=$((H - 19)) # the body's last row; the pointer fills 20 rows below its top
outside=(
  "0 0" "1 0" "0 1" "$((W - 1)) 0" "$((W - 2)) 0" "$((W - 1)) 1"   # rounded top corners
  "0 $body_bottom" "$((W - 1)) $body_bottom"                         # rounded bottom corners
  "5 $((H - 10))" "19 $((H - 1))" "21 $((H - 1))" "38 $((H - 18))"  # beside the pointer
  "$((W / 2)) $((H - 5))" "$((W - 3)) $((H - 3))"
)
for p in "${outside[@]}"; do
  set -- $p
  [ "$(pixel "$shots/with.ppm" "$1" "$2")" = "$(pixel "$shots/without.ppm" "$1" "$2")" ] ||
    fail "pixel $1,$2 outside the shape was painted over"
done
inside_bg=("$((W / 2)) 5" "22 $((H - 10))" "$((W - 5)) $((body_bottom - 3))")
for p in "${inside_bg[@]}"; do
  set -- $p
  [ "$(pixel "$shots/with.ppm" "$1" "$2")" = "255 255 225" ] || fail "pixel $1,$2 is not the notice background"
done
outline=("$((W / 2)) 0" "0 $((body_bottom / 2))" "$((W - 1)) $((body_bottom / 2))" \
  "20 $((H - 1))" "20 $((H - 10))" "$((W / 2)) $body_bottom")
for p in "${outline[@]}"; do
  set -- $p
  [ "$(pixel "$shots/with.ppm" "$1" "$2")" = "0 0 0" ] || fail "pixel $1,$2 is not on the black outline"
done

focus_window "$main" || fail "the main window did not take the focus"
xdotool key x
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }

# ---- Run 2: keys typed while a notice is up reach the focused control -------------------------
"$TOVIX" "$WORK/notes.txt" &
pid=$!
wait_for_notice 30 "$pid" || { describe_screen "$pid"; fail "no notice appeared in the second run"; }
kill -STOP "$pid"
main=$(wait_for_main 20 "$pid") || fail "no main window"
notice_up || fail "the notice went while the program was stopped"
# The focus is on the File button: X alone presses Exit. The key waits for the program.
xdotool key --window "$main" x
kill -CONT "$pid"
wait_for_exit 30 "$pid" || { kill "$pid"; fail "X did not reach the main window"; }
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo ok
