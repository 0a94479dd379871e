#!/usr/bin/env bash
# The installed program: `cmake --install` of this build into a temporary prefix (and with
# DESTDIR), the desktop files there pass desktop-file-validate and appstreamcli validate, the
# playlist type is known by its name and by its content, and the installed binary finds its
# audio module in lib/tovix/, plays, and keeps its files in the per-user folder.
. "$TOVIX_E2E_LIB"
[ -n "${TOVIX_BUILD_DIR:-}" ] || fail "TOVIX_BUILD_DIR is not set"

prefix="$WORK/prefix"
cmake --install "$TOVIX_BUILD_DIR" --prefix "$prefix" >/dev/null || fail "cmake --install"
DESTDIR="$WORK/staged" cmake --install "$TOVIX_BUILD_DIR" --prefix /usr/local >/dev/null ||
  fail "cmake --install with DESTDIR"
[ -x "$WORK/staged/usr/local/bin/tovix" ] || fail "DESTDIR install has no bin/tovix"

for f in bin/tovix lib/tovix/libtovix_audio.so lib/tovix/libtovix_ffmpeg.so lib/tovix/libtovix_midi.so \
  lib/tovix/libtovix_tags.so \
  share/applications/tovix.desktop \
  share/mime/packages/tovix.xml share/metainfo/org.tovix.Tovix.metainfo.xml \
  share/icons/hicolor/scalable/apps/tovix.svg; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tovix.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $icon"
done
desktop-file-validate "$prefix/share/applications/tovix.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tovix.Tovix.metainfo.xml" ||
  fail "appstreamcli validate"

# The installed binary plays, with the module from lib/tovix/.
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=20" -ac 2 "$WORK/tone.wav" ||
  fail "could not make tone.wav"
QT_LOGGING_RULES="tovix.audio.debug=true" "$prefix/bin/tovix" "$WORK/tone.wav" 2>"$WORK/log" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
# Task bars group the window with its launcher: its class is the desktop file's
# StartupWMClass.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\(.*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/tovix.desktop")
[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ] ||
  fail "WM_CLASS class '$wm_class', desktop file '$startup_class'"
deadline=$((SECONDS + 20))
until [ "$(xdotool getwindowname "$window" 2>/dev/null)" = tone.wav ]; do
  [ $SECONDS -lt $deadline ] || fail "the installed binary did not play: $(cat "$WORK/log")"
  sleep 0.1
done
grep -q "engine module \"$prefix/lib/tovix/libtovix_audio.so\"" "$WORK/log" ||
  fail "the module did not come from lib/tovix: $(grep module "$WORK/log")"

click_at "$window" 140 400 # Exit
wait_for_exit 20 "$pid" || { kill "$pid"; fail "the program did not end"; }
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
# An installed copy keeps its files in $XDG_CONFIG_HOME/tovix (mode 0700), not in bin/.
[ -f "$XDG_CONFIG_HOME/tovix/Tovix.ini" ] && [ -f "$XDG_CONFIG_HOME/tovix/loadlast.tvx" ] ||
  fail "the files are not in $XDG_CONFIG_HOME/tovix"
[ "$(stat -c %a "$XDG_CONFIG_HOME/tovix")" = 700 ] || fail "the folder is not private"
[ ! -e "$prefix/bin/Tovix.ini" ] || fail "the settings were written beside the installed binary"

# The playlist type, as file managers and file dialogs see it (GIO reads the database that
# update-mime-database builds), by name and, for a file without the extension, by content:
# the session file the program has just written is a playlist like any it saves.
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
cp "$XDG_CONFIG_HOME/tovix/loadlast.tvx" "$WORK/list.tvx"
cp "$WORK/list.tvx" "$WORK/list-without-extension"
for f in list.tvx list-without-extension; do
  type=$(XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$WORK/data" \
    gio info -a standard::content-type "$WORK/$f" | sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-tovix-playlist ] || fail "$f is seen as '$type'"
done
echo ok
