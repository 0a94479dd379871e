#!/usr/bin/env bash
# The real binary shows its window with the right title and client size, and the Exit
# button ends the process with status 0.
. "$TOVIX_E2E_LIB"

"$TOVIX" &
pid=$!
window=$(wait_for_window 20 "$pid") || fail "no window appeared"
title=$(xdotool getwindowname "$window")
[ "$title" = "Tovix v1.01" ] || fail "title is '$title'"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "296x449" ] || fail "client area is $geometry"
# The Exit button: left 21, top 383, 253 x 36.
click_at "$window" 140 400
wait_for_exit 20 "$pid" || fail "the program did not end"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
