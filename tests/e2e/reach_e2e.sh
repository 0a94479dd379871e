#!/usr/bin/env bash
# The window without a mouse, as a screen reader and a keyboard user meet it, on the real
# binary: through AT-SPI (the private session's accessibility bus) the window is a frame, the
# buttons offer Press, the spin boxes tell their ranges and the status bar its texts; Press
# stops and plays, a value written to the seek bar seeks. With the keyboard alone the
# shutdown countdown is started (Return in a field) and stopped (Tab to Disable, Space).
# Under LANG=de_DE.UTF-8 the file dialog's buttons are German.
. "$TOVIX_E2E_LIB"
reach() { /usr/bin/python3 "$(dirname "$0")/atspi_reach.py" "$@"; }
pc() { playerctl --player=tovix "$@" 2>/dev/null; }

# The accessibility bus of the private session; Qt's bridge speaks to it without waiting for
# a screen reader to ask.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
deadline=$((SECONDS + 10))
until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "no accessibility bus: $(cat "$WORK/atspi.log")"
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=60" -ac 2 "$WORK/tone.wav" ||
  fail "could not make tone.wav"
"$TOVIX" "$WORK/tone.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
wait_for_output 20 Playing pc status || fail "the track did not play"

# The countdown with the keyboard alone: Tab to the minutes (the list has the focus once a
# track plays: four Tabs), type 10, Return; it counts (9 and some minutes after the first tick).
# Then Tab to Enable and Disable, Space: stopped, the fields at 0.
focus_window "$window" || fail "the window did not take the focus"
[ "$(reach focus "$pid")" = Playlist ] || fail "the focus starts on $(reach focus "$pid")"
xdotool key --clearmodifiers --delay 80 Tab Tab Tab Tab
[ "$(reach focus "$pid")" = Minutes ] || fail "four Tabs lead to $(reach focus "$pid")"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 80 10
xdotool key --clearmodifiers Return
wait_for_output 5 9 reach value "$pid" Minutes || fail "the countdown did not start"
xdotool key --clearmodifiers --delay 80 Tab Tab space
wait_for_output 5 0 reach value "$pid" Minutes || fail "the countdown did not stop"
[ "$(reach value "$pid" Seconds)" = 0 ] || fail "the fields were not cleared"

checked=$(reach check "$pid") || fail "what AT-SPI shows"
echo "$checked"

# Press, as a screen reader does it.
reach press "$pid" Stop || fail "pressing Stop"
wait_for_output 10 Stopped pc status || fail "Press on Stop did not stop"
reach press "$pid" Play || fail "pressing Play"
wait_for_output 10 Playing pc status || fail "Press on Play did not play"

# A value written to the seek bar (percent of the track) seeks there: 60 s, so about 30 s.
reach set "$pid" Position 50 || fail "writing the seek bar's value"
deadline=$((SECONDS + 10))
until [ "$(pc position | cut -d. -f1)" -ge 29 ] 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the seek bar's value did not seek: at $(pc position)"
  sleep 0.1
done

click_at "$window" 140 400 # Exit
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }

# Qt's own texts in the user's language: the file dialog (Ctrl+F) under German.
LANG=de_DE.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= "$TOVIX" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared under German"
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers ctrl+f
wait_for_windows 2 20 || fail "no file dialog"
deadline=$((SECONDS + 10))
until buttons=$(reach names "$pid" "push button") && grep -qx 'Abbrechen' <<<"$buttons"; do
  [ $SECONDS -lt $deadline ] || fail "the file dialog's buttons are: $buttons"
  sleep 0.2
done
grep -qx 'Öffnen' <<<"$buttons" || fail "no Öffnen among: $buttons"
echo "German file dialog buttons: $(grep -x 'Öffnen\|Abbrechen' <<<"$buttons" | tr '\n' ' ')"
xdotool key --clearmodifiers Escape
wait_for_windows 1 10 || fail "the file dialog did not close"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo ok
