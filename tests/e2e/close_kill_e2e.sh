#!/usr/bin/env bash
# The program killed (kill -9) at any moment while its window closes: the settings file and
# the session file are each always either the old content or the new one, never empty,
# partial or missing. (A kill in the few microseconds between naming the new file and
# renaming it over the old one leaves a hidden ".<name>.tmp-…" beside them; the count is told.)
#
# The old files differ from what the close writes: the old settings say Colour=clRed while
# the session restores the list's own colour, and the old session (20,000 rows) carries a
# wrong data size in its header, which the program writes right.
. "$TOVIX_E2E_LIB"

rows=20000
rounds=${TOVIX_KILL_ROUNDS:-12}
files="$HEADLESS_DIR/files"
mkdir -p "$files"

le32() {
  printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"
  printf "\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"
}

start_and_close() { # $1: the kill delay in seconds, or "none" to let the close finish
  "$TOVIX" &
  pid=$!
  window=$(wait_for_window 30 "$pid") || fail "no window appeared"
  # The click must come after the activation, which reads the session: the window gets the
  # focus, and where the file system records reads, the session file's read time moves.
  focus_window "$window" || focus_window "$window" || fail "the window did not get the focus"
  if [ -e "$WORK/loadlast.tvx" ]; then
    local deadline=$((SECONDS + 20))
    while [ "$(stat -c %X "$WORK/loadlast.tvx")" = 946684800 ] && [ $SECONDS -lt $deadline ]; do
      sleep 0.05
    done
  fi
  local clicked
  clicked=$(date +%s%N)
  click_at "$window" 140 400
  if [ "$1" = none ]; then
    # How long after the click the session file is replaced (the settings come just before).
    until ! cmp -s "$WORK/loadlast.tvx" "$files/old.tvx" 2>/dev/null; do
      kill -0 "$pid" 2>/dev/null || break
    done
    written_us=$((($(date +%s%N) - clicked) / 1000))
  else
    sleep "$1"
    kill -9 "$pid" 2>/dev/null || true
  fi
  wait_for_exit 60 "$pid" || fail "the program did not end"
}

restore_old() {
  cp "$files/old.ini" "$WORK/Tovix.ini"
  cp "$files/old.tvx" "$WORK/loadlast.tvx"
  touch -a -d @946684800 "$WORK/loadlast.tvx" # read time: 2000-01-01
}

# A session of no rows, as the program writes it; the rows block goes in before
# "MultiSelect".
touch "$files/old.tvx"
start_and_close none
cp "$WORK/loadlast.tvx" "$files/empty.tvx"
at=$(grep -obUaP '\x0bMultiSelect' "$files/empty.tvx" | head -n 1 | cut -d: -f1)
[ -n "$at" ] || fail "no MultiSelect entry in the session file"
block=$((8 + rows * (63 + 2)))
{
  head -c "$at" "$files/empty.tvx"
  printf '\x0aItems.Data\x0a'
  le32 "$block"
  le32 "$block"
  le32 "$rows"
  for ((i = 0; i < rows; i++)); do
    printf -v name 'track%05d.mp3' "$i"
    printf '\x00\x00\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00'
    printf '\x0e%s\x1b/music/album/%s' "$name" "$name"
  done
  for ((i = 0; i < rows; i++)); do printf '\xff\xff'; done
  tail -c +"$((at + 1))" "$files/empty.tvx"
} >"$files/old.tvx"
printf '[Option]\r\nVolume=3\r\nLastDir=\r\nColour=clRed\r\nFontCol=clWindowText\r\nLoadLast=1\r\n' \
  >"$files/old.ini"

# What a close that finishes writes, and how long it takes.
restore_old
start_and_close none
span_us=$((written_us * 3 / 2))
cp "$WORK/Tovix.ini" "$files/new.ini"
cp "$WORK/loadlast.tvx" "$files/new.tvx"
grep -q 'Colour=clMoneyGreen' "$files/new.ini" || fail "the close did not write the settings"
! cmp -s "$files/old.tvx" "$files/new.tvx" || fail "the close did not write the session"
[ "$(stat -c %s "$files/new.tvx")" -gt $((rows * 60)) ] || fail "the session lost its rows"

old_kept=0
new_written=0
for ((round = 0; round < rounds; round++)); do
  restore_old
  # Kills spread from the click to past the moment a normal close has written both files.
  us=$((span_us * round / rounds))
  delay=$(printf '%d.%06d' $((us / 1000000)) $((us % 1000000)))
  start_and_close "$delay"
  for f in Tovix.ini:ini loadlast.tvx:tvx; do
    name=${f%%:*}
    kind=${f##*:}
    if cmp -s "$WORK/$name" "$files/old.$kind"; then
      old_kept=$((old_kept + 1))
    elif cmp -s "$WORK/$name" "$files/new.$kind"; then
      new_written=$((new_written + 1))
    else
      fail "round $round (kill after ${delay}s): $name is neither old nor new ($(stat -c %s "$WORK/$name" 2>/dev/null || echo missing) bytes)"
    fi
  done
done
leftovers=$(find "$WORK" -maxdepth 1 -name '.*.tmp-*' | wc -l)
echo "ok: $rounds kills within ${span_us} us of the click; files kept old $old_kept times, new $new_written" \
  "times; $leftovers temporary files left"
