#!/usr/bin/env python3
"""Open to first sound: how long after a file is opened in a running player its first sound
leaves the sound server, through the real binary and a sample-exact capture of the server's
output (track_joins.PipeCapture, a module-pipe-sink timed by the system clock).

Each player is started idle; each file is then opened over the session bus's media controls
(OpenUri, what the desktop's "Open with" of a running player comes to) and timed from the call
to its first sound in the capture, and the player is stopped again. The first open of each
kind after the start also loads what that kind needs (the audio module at the first file,
FFmpeg's module at the first WMA, the MIDI module and the SoundFont at the first MIDI file):
it is reported apart from the mean of RUNS later opens. The server renders the capture in
blocks of 1,024 frames (23.2 ms), so one open is timed to that step; the mean of many, whose
phase against the blocks falls at random, is finer. The same sound server and capture serve
every player, so what the server adds is the same for each and the difference is the player's
own.

    bench/open_to_sound.py [--runs N] LABEL=<folder with tovix and its modules> ...

Needs a display, the session bus and a private PulseAudio (bench/open_to_sound.sh sets them
up).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import gm_songs
from monitor import left_channel
from player_process import stop
from track_joins import RATE, SILENT, PipeCapture, first_sound_after, player_copy

KINDS = ("mp3", "wav", "wma", "mid")


def make_files(folder: str) -> dict:
    files = {}
    for kind, codec in (("mp3", ["-c:a", "libmp3lame", "-b:a", "192k"]), ("wav", []),
                        ("wma", ["-c:a", "wmav2"])):
        files[kind] = os.path.join(folder, f"tone.{kind}")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=10", "-ac", "2", *codec, files[kind]],
                       check=True)
    files["mid"] = gm_songs.write_organ(folder)
    return files


def wait_for_silence(capture: PipeCapture, seconds: float = 0.3, timeout: float = 10.0):
    """Until the last `seconds` of the capture are silent."""
    deadline = time.monotonic() + timeout
    want = int(seconds * RATE)
    while time.monotonic() < deadline:
        frames = capture.frames()
        if frames >= want:
            with open(capture.path, "rb") as f:
                f.seek((frames - want) * 4)
                left = left_channel(f.read(want * 4))
            if all(abs(s) <= SILENT for s in left):
                return
        time.sleep(0.05)


def bus(*args):
    subprocess.run(["playerctl", "--player=tovix", *args], check=True, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_for_bus(timeout: float = 20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if subprocess.run(["playerctl", "--player=tovix", "status"], capture_output=True,
                          timeout=10).returncode == 0:
            return
        time.sleep(0.1)
    raise RuntimeError("the player did not come on the session bus")


def open_and_time(capture: PipeCapture, path: str) -> float:
    """Milliseconds from the open to the first sound in the capture."""
    wait_for_silence(capture)
    frame = capture.frames()
    bus("open", "file://" + path)
    heard = first_sound_after(capture, frame)
    bus("stop")
    return float("nan") if heard < 0 else 1000.0 * (heard - frame) / RATE


def measure(folder: str, capture: PipeCapture, files: dict, runs: int) -> dict:
    exe_dir = player_copy(folder)
    capture.start()
    player = subprocess.Popen([os.path.join(exe_dir, "tovix")], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        wait_for_bus()
        first = {kind: open_and_time(capture, files[kind]) for kind in KINDS}
        later = {kind: [] for kind in KINDS}
        for _ in range(runs):
            for kind in KINDS:
                later[kind].append(open_and_time(capture, files[kind]))
        return {kind: (first[kind], later[kind]) for kind in KINDS}
    finally:
        stop(player)
        capture.finish()
        shutil.rmtree(exe_dir, ignore_errors=True)


def main() -> int:
    args = sys.argv[1:]
    runs = 10
    if len(args) >= 2 and args[0] == "--runs":
        runs, args = int(args[1]), args[2:]
    players = [arg.split("=", 1) for arg in args]
    if not players or any(len(p) != 2 for p in players):
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        files = make_files(folder)
        capture = PipeCapture(folder)
        try:
            results = {label: measure(path, capture, files, runs) for label, path in players}
        finally:
            capture.close()
    print(f"Open (over the bus) to first sound, ms: the first open of each kind after the start,"
          f" then the mean [fastest, slowest] of {runs} more")
    print(f"{'':8}{'':10}{'first':>8}{'mean':>10}{'range':>18}")
    for kind in KINDS:
        for label, _ in players:
            first, later = results[label][kind]
            print(f"{kind:8}{label:10}{first:8.1f}{statistics.mean(later):10.1f}"
                  f"{f'[{min(later):.1f}, {max(later):.1f}]':>18}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
