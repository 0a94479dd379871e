#!/usr/bin/env bash
# How quickly the window answers while logind holds the power-off request without answering:
# the countdown (0:00:02) fires, the fake logind takes PowerOff and never replies, and for the
# next 30 s the list's context menu is opened and closed again and again; each line is the
# time from the right-click to the menu being on screen. Run through the end-to-end harness,
# which gives it a private display and private buses:
#   TOVIX_FAKE_LOGIND=build/test/tests/e2e/tovix_fake_logind \
#     tests/e2e/harness.sh bench/hung_logind_menu.sh build/test/tovix
. "$TOVIX_E2E_LIB"
case "${DBUS_SYSTEM_BUS_ADDRESS:-}" in
  "unix:path=$HEADLESS_DIR/"*) ;;
  *) fail "the system bus is not the harness's private bus: refusing to run" ;;
esac
log="$WORK/logind.log"
"$TOVIX_FAKE_LOGIND" "$log" "$WORK/Tovix.ini" silent &
fake=$!
trap 'kill "$fake" 2>/dev/null || true' EXIT
until grep -qx ready "$log" 2>/dev/null; do sleep 0.1; done

"$TOVIX" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
click_at "$window" 216 327
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 2
click_at "$window" 95 355
until grep -q '^PowerOff' "$log"; do sleep 0.05; done
fired=$SECONDS
echo "PowerOff taken, never answered; menu latency (ms):"
worst=0
while [ $((SECONDS - fired)) -lt 30 ]; do
  start=$(date +%s%N)
  xdotool mousemove --window "$window" 150 150 click 3
  until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" = 2 ]; do :; done
  ms=$((($(date +%s%N) - start) / 1000000))
  [ $ms -gt $worst ] && worst=$ms
  echo "  t=$((SECONDS - fired))s ${ms}"
  xdotool key Escape
  until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" = 1 ]; do :; done
done
echo "worst ${worst} ms"
click_at "$window" 140 400
wait_for_exit 20 "$pid" || fail "the program did not end"
