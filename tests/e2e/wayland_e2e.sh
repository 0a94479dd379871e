#!/usr/bin/env bash
# The program on a Wayland desktop (sway, a wlroots compositor, headless, with XWayland):
# with DISPLAY naming an X server that does not answer, it starts natively on Wayland; through
# XWayland, its balloon notice shows nothing but the notice (no black band beside its
# pointer, where the window's rectangle lies outside its shape).
. "$TOVIX_E2E_LIB"

# sway refuses to run as root: it runs, and so does everything that talks to its X server,
# as the unprivileged user "nobody", in a temporary folder of its own (the harness's is
# closed to other users).
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
wl=$(mktemp -d /tmp/tovix-wayland.XXXXXX)
chmod 755 "$wl"
mkdir -p "$wl/run" "$wl/home" "$wl/app"
cp "$TOVIX" "$wl/app/tovix"
[ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$wl"
chmod 700 "$wl/run"
cat >"$wl/config" <<'CONFIG'
xwayland enable
output HEADLESS-1 resolution 1280x800 position 0 0
CONFIG
run() {
  "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$wl/home" \
    XDG_RUNTIME_DIR="$wl/run" XDG_CONFIG_HOME="$wl/home/config" "$@"
}
run WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$wl/config" >"$wl/sway.log" 2>&1 &
sway=$!
trap 'kill "$sway" 2>/dev/null || true; wait "$sway" 2>/dev/null || true; rm -rf "$wl"' EXIT
deadline=$((SECONDS + 20))
until socket=$(ls "$wl/run" | grep -m1 '^wayland-[0-9]*$') && swaysock=$(ls "$wl/run"/sway-ipc.* 2>/dev/null); do
  [ $SECONDS -lt $deadline ] || fail "sway did not start: $(tail -n 5 "$wl/sway.log")"
  sleep 0.1
done
swaymsg() { run SWAYSOCK="$swaysock" swaymsg "$@"; }
# The X server sway starts for X clients (when the first one comes).
swaymsg exec "echo \$DISPLAY > $wl/display" >/dev/null
deadline=$((SECONDS + 10))
until [ -s "$wl/display" ]; do
  [ $SECONDS -lt $deadline ] || fail "sway did not say its DISPLAY"
  sleep 0.1
done
xwayland=$(cat "$wl/display")

# DISPLAY names no X server: the program comes up on Wayland, as the window "tovix".
dead=":$((200 + RANDOM % 200))"
while [ -e "/tmp/.X11-unix/X${dead#:}" ]; do dead=":$((${dead#:} + 1))"; done
run WAYLAND_DISPLAY="$socket" DISPLAY="$dead" "$wl/app/tovix" >"$wl/native.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 30))
until swaymsg -t get_tree 2>/dev/null | grep -q '"app_id": "tovix"'; do
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$wl/native.log")"
  [ $SECONDS -lt $deadline ] || fail "no Wayland window: $(cat "$wl/native.log")"
  sleep 0.2
done
kill "$pid"
wait "$pid" 2>/dev/null || true

# Through XWayland, a notice of an unsupported file; its pixels, as the compositor shows them.
echo text >"$wl/app/notes.txt"
chown 65534:65534 "$wl/app/notes.txt" 2>/dev/null || true
run WAYLAND_DISPLAY="$socket" DISPLAY="$xwayland" "$wl/app/tovix" "$wl/app/notes.txt" \
  >"$wl/xwayland.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 30))
until geometry=$(run DISPLAY="$xwayland" xdotool search --onlyvisible --name \
  '^File format is not supported' getwindowgeometry 2>/dev/null) && [ -n "$geometry" ]; do
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$wl/xwayland.log")"
  [ $SECONDS -lt $deadline ] || fail "no notice: $(cat "$wl/xwayland.log")"
  sleep 0.1
done
x=$(sed -n 's/.*Position: \([0-9-]*\),.*/\1/p' <<<"$geometry" | head -n 1)
y=$(sed -n 's/.*Position: [0-9-]*,\([0-9-]*\).*/\1/p' <<<"$geometry" | head -n 1)
w=$(sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p' <<<"$geometry" | head -n 1)
h=$(sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p' <<<"$geometry" | head -n 1)
run WAYLAND_DISPLAY="$socket" grim "$wl/shot.png" || fail "grim"
pixel() { convert "$wl/shot.png" -format "%[pixel:p{$1,$2}]" info: 2>/dev/null; }
# The body (in its left margin, where no text is) is the notice's pale yellow; beside the
# pointer, below the body (the pointer reaches right from 20 to 40 pixels in), lies what is
# under the notice, not black.
body=$(pixel $((x + 4)) $((y + (h - 18) / 2)))
band=$(pixel $((x + w / 2)) $((y + h - 8)))
kill "$pid"
wait "$pid" 2>/dev/null || true
case "$body" in *"255,255,225"* | *"255,255,224"*) ;; *) fail "the notice's body is $body" ;; esac
case "$band" in *"0,0,0)"* | black) fail "a black band beside the pointer ($band)" ;; esac
echo "ok: body $body, beside the pointer $band"
