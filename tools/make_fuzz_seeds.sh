#!/bin/sh
# Writes the seed files of the file-reader fuzzers into tests/fuzz/corpus/: settings and
# playlist files by the program's own writers (tools/make_fuzz_seeds.cpp, built in a temporary
# folder with the codecs), MIDI files by the tests' MIDI writer (tools/make_midi_seeds.py).
# Files already there (inputs the fuzzers found) stay.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF \
  -DTOVIX_TOOLS=ON >/dev/null
ninja -C "$work" -j2 make_fuzz_seeds >/dev/null
corpus="$root/tests/fuzz/corpus"
mkdir -p "$corpus/fuzz_ini_file" "$corpus/fuzz_list_file" "$corpus/fuzz_midi_file"
"$work/tools/make_fuzz_seeds" "$corpus/fuzz_ini_file" "$corpus/fuzz_list_file"
python3 "$root/tools/make_midi_seeds.py" "$corpus/fuzz_midi_file"
