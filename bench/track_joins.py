#!/usr/bin/env python3
"""Silence at the join of two tracks, heard at the sound server: a 440 Hz tone is split in two
files (two WAV files; two MP3 files, whose encoder delay and padding the files declare; and a
44.1 kHz WAV followed by a 48 kHz one), and MIDI songs that sound from their first frame to
their last (organ chords, gm_songs.py) are joined to a WAV half and to each other; each pair is given to the player on its command line (so
it plays at once, in Normal mode), the monitor of the server's default sink is recorded with
parec, and the longest run of silent samples between the first and the last sound is reported,
in milliseconds. Several players can be measured in one run, side by side.

Needs a display and a PulseAudio server whose default sink is a null sink that nothing else
plays to (scripts/bench-playback.sh sets both up).

    bench/track_joins.py LABEL=<folder with tovix and libtovix_audio.so> ...
Goals: 0 ms for WAV/WAV, below 5 ms for MP3/MP3, below 30 ms across sample rates.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gm_songs
from monitor import RATE, SILENT, left_channel, longest_silent_run, record_monitor
from player_process import install, stop

HALF_S = 3.0  # each half of the tone


def make_pairs(folder: str) -> dict:
    def ff(*args):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *args], check=True)

    tone = lambda rate: ["-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={rate}:duration={2 * HALF_S}"]
    half = lambda n: ["-ss", str(n * HALF_S), "-t", str(HALF_S)]
    pairs = {}
    for n in (0, 1):
        ff(*tone(44100), *half(n), "-ac", "2", "-c:a", "pcm_s16le", f"{folder}/w{n}.wav")
        ff(*tone(44100), *half(n), "-ac", "2", "-c:a", "libmp3lame", "-b:a", "192k",
           f"{folder}/m{n}.mp3")
    ff(*tone(48000), *half(1), "-ac", "2", "-c:a", "pcm_s16le", f"{folder}/r1.wav")
    pairs["WAV + WAV"] = [f"{folder}/w0.wav", f"{folder}/w1.wav"]
    pairs["MP3 + MP3"] = [f"{folder}/m0.mp3", f"{folder}/m1.mp3"]
    pairs["WAV 44.1 kHz + WAV 48 kHz"] = [f"{folder}/w0.wav", f"{folder}/r1.wav"]
    organ = gm_songs.write_organ(folder)
    other = gm_songs.write_organ(folder, "organ2", (65, 69, 72))
    pairs["WAV + MIDI"] = [f"{folder}/w0.wav", organ]
    pairs["MIDI + WAV"] = [organ, f"{folder}/w1.wav"]
    pairs["MIDI + MIDI"] = [organ, other]
    return pairs


def longest_silence_ms(raw: bytes) -> float:
    left = left_channel(raw)
    loud = [i for i in range(len(left)) if abs(left[i]) > SILENT]
    if not loud:
        return float("nan")
    return 1000.0 * longest_silent_run(left, loud[0], loud[-1] + 1) / RATE


def player_copy(folder: str) -> str:
    """A new temporary folder with the player of `folder` (and its modules), set to the loudest
    volume step so that a tone stands well above the silence threshold; the caller removes it."""
    exe_dir = tempfile.mkdtemp(prefix="tovix-heard-")
    install(folder, exe_dir, "[Option]\r\nVolume=20\r\n")
    return exe_dir


def measure(folder: str, files: list) -> float:
    exe_dir = player_copy(folder)
    try:
        heard = open(os.path.join(exe_dir, "heard.raw"), "w+b")
        recorder = record_monitor(heard)
        time.sleep(0.5)
        player = subprocess.Popen([os.path.join(exe_dir, "tovix"), *files],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2 * HALF_S + 4.0)
        stop(player)
        recorder.send_signal(signal.SIGTERM)
        recorder.wait(timeout=10)
        heard.seek(0)
        raw = heard.read()
        heard.close()
        return longest_silence_ms(raw)
    finally:
        shutil.rmtree(exe_dir, ignore_errors=True)


def measure_players(make_cases, measure_case, usage: str):
    """Each LABEL=folder of the command line measured on every case of make_cases(folder) (name:
    files) with measure_case(player folder, files); returns (players, cases, results by label
    and case name), or None, the usage printed, when the command line is wrong."""
    players = [arg.split("=", 1) for arg in sys.argv[1:]]
    if not players or any(len(p) != 2 for p in players):
        print(usage, file=sys.stderr)
        return None
    with tempfile.TemporaryDirectory() as folder:
        cases = make_cases(folder)
        results = {label: {name: measure_case(path, files) for name, files in cases.items()}
                   for label, path in players}
    return players, cases, results


def main() -> int:
    measured = measure_players(make_pairs, measure, __doc__)
    if not measured:
        return 2
    players, pairs, results = measured
    print("longest silence at the join (ms)")
    print(f"{'':28}" + "".join(f"{label:>12}" for label, _ in players))
    for name in pairs:
        print(f"{name:28}" + "".join(f"{results[label][name]:12.1f}" for label, _ in players))
    return 0


if __name__ == "__main__":
    sys.exit(main())
