#!/usr/bin/env bash
# The media controls of the desktop drive the real binary over MPRIS2 on the (private)
# session bus: playerctl plays, pauses, skips, seeks, sets the volume and the loop status,
# reads the metadata, opens a URL and quits; a start-up argument may be a file:// URL.
. "$TOVIX_E2E_LIB"

for name in one two "three four"; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=30" -ac 2 "$WORK/$name.wav" ||
    fail "could not make $name.wav"
done

pc() { playerctl --player=tovix "$@" 2>/dev/null; }

# The first argument as a URL, with its space encoded.
"$TOVIX" "file://$WORK/three%20four.wav" "$WORK/one.wav" "$WORK/two.wav" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
wait_for_output 20 Playing pc status || fail "the player did not appear on the bus playing"
wait_for_output 5 "three four.wav" xdotool getwindowname "$window" ||
  fail "the file:// argument did not play"

[ "$(pc metadata xesam:title)" = "three four.wav" ] || fail "title: $(pc metadata xesam:title)"
[ "$(pc metadata xesam:url)" = "file://$WORK/three%20four.wav" ] || fail "url: $(pc metadata xesam:url)"
length=$(pc metadata mpris:length)
[ "$length" -gt 29000000 ] && [ "$length" -le 30100000 ] || fail "length $length"
trackid() { pc metadata mpris:trackid | tr -d "'"; } # printed as a quoted object path
[ "$(trackid)" = /org/tovix/Tovix/Row/0 ] || fail "trackid $(trackid)"

pc pause
wait_for_output 5 Paused pc status || fail "pause"
pc play-pause
wait_for_output 5 Playing pc status || fail "play-pause after a pause"
pc play-pause
wait_for_output 5 Paused pc status || fail "play-pause while playing"
pc play
wait_for_output 5 Playing pc status || fail "play after a pause"

pc next
wait_for_output 5 one.wav xdotool getwindowname "$window" || fail "next"
wait_for_output 5 one.wav pc metadata xesam:title || fail "the metadata did not follow next"
pc previous
wait_for_output 5 "three four.wav" xdotool getwindowname "$window" || fail "previous"

pc position 12
position=$(pc position)
[ "${position%%.*}" -ge 12 ] && [ "${position%%.*}" -lt 20 ] || fail "position after a seek: $position"

pc volume 0.5
wait_for_output 5 0.500000 pc volume || fail "volume"
pc loop Playlist
wait_for_output 5 Playlist pc loop || fail "loop status"
pc shuffle On
wait_for_output 5 On pc shuffle || fail "shuffle"
pc shuffle Off
wait_for_output 5 None pc loop || fail "shuffle off leaves Normal mode"

pc stop
wait_for_output 5 Stopped pc status || fail "stop"
wait_for_output 5 "[Stop]" xdotool getwindowname "$window" || fail "the caption after stop"

pc open "file://$WORK/two.wav"
wait_for_output 5 two.wav pc metadata xesam:title || fail "open a URL"
[ "$(trackid)" = /org/tovix/Tovix/Row/3 ] || fail "open did not add a row"

# Calls sent without asking for a reply, as media-key daemons and scripts send them: as calls
# flagged so, and as dbus-send sends them by default (a signal addressed to the player).
for type in method_call signal; do
  for step in Pause:Paused Play:Playing; do
    method=${step%%:*}
    dbus-send --session --type=$type --dest=org.mpris.MediaPlayer2.tovix /org/mpris/MediaPlayer2 \
      "org.mpris.MediaPlayer2.Player.$method"
    wait_for_output 5 "${step##*:}" pc status || fail "a $method sent as a $type without a reply"
  done
done

# A seek made in the window (the F key) is told on the bus.
dbus-monitor --session "type='signal',interface='org.mpris.MediaPlayer2.Player',member='Seeked'" \
  >"$WORK/monitor.log" 2>&1 &
monitor=$!
deadline=$((SECONDS + 10))
until grep -q NameAcquired "$WORK/monitor.log"; do
  [ $SECONDS -lt $deadline ] || fail "dbus-monitor did not start"
  sleep 0.1
done
focus_window "$window" || fail "the window did not take the focus"
xdotool key f
deadline=$((SECONDS + 10))
until grep -q 'member=Seeked' "$WORK/monitor.log"; do
  [ $SECONDS -lt $deadline ] || { kill "$monitor"; fail "no Seeked signal after F"; }
  sleep 0.1
done
kill "$monitor"

# Stopped: the position is 0 and a Seek leaves it stopped.
pc stop
wait_for_output 5 Stopped pc status || fail "stop"
[ "$(pc position)" = 0.000000 ] || fail "position after Stop: $(pc position)"
gdbus call --session --dest org.mpris.MediaPlayer2.tovix --object-path /org/mpris/MediaPlayer2 \
  --method org.mpris.MediaPlayer2.Player.Seek 5000000 >/dev/null || fail "Seek"
[ "$(pc status)" = Stopped ] || fail "a Seek while stopped started playback"

# The tags of an MP3 and a WMA.
for kind in mp3 wma; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=5" -metadata "title=Title $kind" \
    -metadata "artist=Artist $kind" -metadata "album=Album $kind" "$WORK/tagged.$kind" ||
    fail "could not make tagged.$kind"
  pc open "file://$WORK/tagged.$kind"
  wait_for_output 10 "Title $kind" pc metadata xesam:title || fail "the title of tagged.$kind"
  [ "$(pc metadata xesam:artist)" = "Artist $kind" ] || fail "artist: $(pc metadata xesam:artist)"
  [ "$(pc metadata xesam:album)" = "Album $kind" ] || fail "album: $(pc metadata xesam:album)"
  wait_for_output 5 "tagged.$kind" xdotool getwindowname "$window" ||
    fail "the window shows no longer the file name"
done

# Raise, then Quit: the window closes as by its Exit command and writes its files.
gdbus call --session --dest org.mpris.MediaPlayer2.tovix --object-path /org/mpris/MediaPlayer2 \
  --method org.mpris.MediaPlayer2.Raise >/dev/null || fail "Raise"
gdbus call --session --dest org.mpris.MediaPlayer2.tovix --object-path /org/mpris/MediaPlayer2 \
  --method org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit"
wait_for_exit 20 "$pid" || { kill "$pid"; fail "Quit did not end the program"; }
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ -f "$WORK/Tovix.ini" ] && [ -f "$WORK/loadlast.tvx" ] || fail "Quit did not write the files"
grep -q '^Volume=10' "$WORK/Tovix.ini" || fail "the volume set over the bus was not kept"
echo ok
