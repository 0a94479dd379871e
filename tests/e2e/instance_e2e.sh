#!/usr/bin/env bash
# One player per session: a second start (here through the desktop entry, as "Open with"
# does) hands its files to the running window, which adds them and plays the first of them,
# and ends; a start without files brings the running window up. After Reset the new copy is
# the player (it does not hand over to the copy that was ending). A start-up argument whose
# name is not valid UTF-8 plays.
. "$TOVIX_E2E_LIB"

for name in one two three; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=60" -ac 2 "$WORK/$name.wav" ||
    fail "could not make $name.wav"
done
odd="$WORK/caf"$'\xe9'".wav" # Latin-1, not UTF-8
cp "$WORK/one.wav" "$odd"

pc() { playerctl --player=tovix "$@" 2>/dev/null; }
streams() { pactl list short sink-inputs | wc -l; }
visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
# The copies of the program under test (other programs of the machine may have the same name).
copies() { pgrep -f -- "^$TOVIX" || true; }

# The desktop entry, pointing at the copy under test.
mkdir -p "$HEADLESS_DIR/data/applications"
cat >"$HEADLESS_DIR/data/applications/tovix-test.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tovix
Exec=$TOVIX %F
DESKTOP
entry="$HEADLESS_DIR/data/applications/tovix-test.desktop"

"$TOVIX" "$odd" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
wait_for_output 20 Playing pc status || fail "the non-UTF-8 name did not play"
case "$(pc metadata xesam:url)" in
  *caf%E9.wav) ;;
  *) fail "the non-UTF-8 name became $(pc metadata xesam:url)" ;;
esac
[ "$(visible_windows "$pid")" = 1 ] || fail "a box came up for the non-UTF-8 name"

# A second start with two files: they are added after the row there, and the first plays.
gio launch "$entry" "$WORK/one.wav" "$WORK/two.wav" || fail "gio launch failed"
wait_for_output 10 one.wav xdotool getwindowname "$window" || fail "the handed-over file did not play"
trackid() { pc metadata mpris:trackid | tr -d "'"; }
[ "$(trackid)" = /org/tovix/Tovix/Row/1 ] || fail "the files were not added after the list: $(trackid)"
[ "$(copies | wc -l)" = 1 ] || fail "$(copies | wc -l) copies run"
[ "$(visible_windows "$pid")" = 1 ] || fail "more than one window"
[ "$(streams)" = 1 ] || fail "$(streams) streams play"

# A start without files ends at once and brings the minimized window back.
xdotool windowminimize --sync "$window"
"$TOVIX" &
second=$!
wait_for_exit 10 "$second" || fail "the second copy did not end"
[ "$EXIT_STATUS" = 0 ] || fail "the second copy ended with $EXIT_STATUS"
wait_for_windows 1 10 "$pid" || fail "the window did not come back"
window=$(wait_for_window 10 "$pid") || fail "the window did not settle"

# Reset: the copy it starts is the player from then on.
focus_window "$window" || fail "the window did not take the focus"
xdotool mousemove --window "$window" 120 70 click 3
wait_for_windows 2 10 || fail "the menu did not open"
xdotool key --delay 80 Up Up Up Return # Reset, third from the bottom
wait_for_exit 20 "$pid" || fail "Reset did not end the first copy"
deadline=$((SECONDS + 20))
until fresh=$(copies) && [ -n "$fresh" ] && window=$(wait_for_window 5 "$fresh"); do
  [ $SECONDS -lt $deadline ] || fail "no window after Reset"
done
"$TOVIX" "$WORK/three.wav" &
third=$!
wait_for_exit 20 "$third" || fail "the start after Reset did not end"
wait_for_output 10 three.wav xdotool getwindowname "$window" ||
  fail "the copy started by Reset did not take the file"
[ "$(copies | wc -l)" = 1 ] || fail "$(copies | wc -l) copies run after Reset"
gdbus call --session --dest org.mpris.MediaPlayer2.tovix --object-path /org/mpris/MediaPlayer2 \
  --method org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit"
wait_for_exit 20 "$fresh" || fail "Quit did not end the copy started by Reset"
echo ok
