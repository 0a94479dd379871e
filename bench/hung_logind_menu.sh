#!/usr/bin/env bash
# How quickly the window answers while logind holds the power-off request without answering:
# the countdown (0:00:15) fires, the fake logind takes PowerOff and never replies. The list's
# context menu is opened and closed again and again while the countdown runs and for 30 s
# after it fired; the time from the right-click to the menu on screen is summed up for each. Run through the end-to-end harness,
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

# Opens and closes the list's context menu; prints the ms from the right-click to the menu on
# screen (xdotool's own start-up, some tens of ms, included).
menu_ms() {
  local start ms
  start=$(date +%s%N)
  xdotool mousemove --window "$window" 150 150 click 3
  until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]; do
    ms=$((($(date +%s%N) - start) / 1000000))
    # A click lost to the window manager's own doings is clicked again, its time counted.
    [ $((ms % 3000)) -lt 2900 ] || xdotool mousemove --window "$window" 150 150 click 3
  done
  ms=$((($(date +%s%N) - start) / 1000000))
  xdotool key Escape
  until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -le 1 ]; do :; done
  echo "$ms"
}
summary() { sort -n | awk '{ v[NR] = $1 } END { printf "%d rounds, median %d ms, worst %d ms\n", NR, v[int((NR + 1) / 2)], v[NR] }'; }

# The countdown armed at 0:00:15; the menu is measured while it runs, then after it fired.
click_at "$window" 216 327
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 15
click_at "$window" 95 355
before=$(until grep -q '^PowerOff' "$log"; do menu_ms; done)
echo "while the countdown runs: $(summary <<<"$before")"
fired=$SECONDS
during=$(while [ $((SECONDS - fired)) -lt 30 ]; do menu_ms; done)
echo "while logind holds PowerOff (30 s): $(summary <<<"$during")"
click_at "$window" 140 400
wait_for_exit 20 "$pid" || fail "the program did not end"
