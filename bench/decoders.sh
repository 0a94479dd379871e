#!/usr/bin/env bash
# What the decoders cost, from a release build with the benchmarks:
#   the first Open of the program (the engine's module) and the first WMA after it (FFmpeg's
#   module); Open to the first frame handed to the sound server for an MP3, a WAV and a WMA;
#   Open to the first decoded frames of the MP3 and the WAV through their own decoders and
#   through FFmpeg's (bench_audio_engine, on a PulseAudio daemon of its own);
#   Insert Total Duration over 1,000 MP3 (CBR, VBR with and without a Xing header) and 1,000
#   WAV, with the total shown (bench_total_duration, on Qt's offscreen platform).
#   bench/decoders.sh [build folder, default build/release]
# Make the folder with
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF \
#     -DTOVIX_BENCH=ON && cmake --build build/release
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_audio_engine" --benchmark_filter='FirstOpen|FirstWma|OpenToFirst|DecodeWholeTrack'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_total_duration"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
