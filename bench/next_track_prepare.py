#!/usr/bin/env python3
"""What preparing the next track costs the one that plays, heard at the sound server: a 6 s
440 Hz tone (WAV) is given to the player on its command line with a MIDI song after it (a cold
process, so the synthesizer and its SoundFont are loaded when that song is prepared), and, for
comparison, with a WAV after it. The monitor of the server's default sink is recorded with parec
and for each case this reports:
  first sound  from the start of the process to the first sound of the tone, in ms (parec's own
               latency is in every case alike; compare the cases, not the absolute value);
  dropout      the longest silent run inside the tone, in ms (0 when it plays through);
  after seek   the same, when the tone is sought back to 1 s 2.5 s after the start (over the
               media controls of the session bus), so that the next track is prepared again:
               the silence of the seek itself is in it, alike in every case.
Each case runs ROUNDS times (default 3); the median is shown. Several players side by side.

Needs a display, the session bus and a PulseAudio server whose default sink is a null sink
that nothing else plays to (bench/private_session.sh sets them up; scripts/bench-playback.sh
runs this).

    bench/next_track_prepare.py LABEL=<folder with tovix, libtovix_audio.so, libtovix_midi.so> ...
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

import gm_songs
from player_process import stop
from monitor import RATE, SILENT, left_channel, longest_silent_run, record_monitor
from track_joins import measure_players, player_copy

TONE_S = 6.0
SEEK_AFTER_S = 2.5
SEEK_TO_S = 1
ROUNDS = int(os.environ.get("ROUNDS", "3"))


def make_files(folder: str) -> dict:
    def ff(*args):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *args], check=True)

    for name in ("tone", "next"):
        ff("-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={TONE_S}",
           "-ac", "2", "-c:a", "pcm_s16le", f"{folder}/{name}.wav")
    midi = gm_songs.write_organ(folder)
    return {"WAV, MIDI next": [f"{folder}/tone.wav", midi],
            "WAV, WAV next": [f"{folder}/tone.wav", f"{folder}/next.wav"]}


def play(folder: str, files: list, seek: bool):
    """Runs the player once; returns the left channel heard, the frame at which the player was
    started and the frame at which it was told to seek (or None)."""
    exe_dir = player_copy(folder)
    try:
        heard_path = os.path.join(exe_dir, "heard.raw")
        heard = open(heard_path, "w+b")
        # Silence played all along keeps the sink running, so that the monitor's recording is
        # a time line from its start (an idle sink is suspended and records nothing).
        keeper = subprocess.Popen(["pacat", "--playback", "--raw", "--format=s16le",
                                   f"--rate={RATE}", "--channels=2", "/dev/zero"])
        recorder = record_monitor(heard)
        deadline = time.monotonic() + 10
        while os.path.getsize(heard_path) < RATE * 4 // 2 and time.monotonic() < deadline:
            time.sleep(0.01)  # until half a second is recorded: the time line runs
        started = os.path.getsize(heard_path) // 4
        player = subprocess.Popen([os.path.join(exe_dir, "tovix"), *files],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sought = None
        if seek:
            time.sleep(SEEK_AFTER_S)
            sought = os.path.getsize(heard_path) // 4
            subprocess.run(["playerctl", "--player=tovix", "position", str(SEEK_TO_S)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
            time.sleep(TONE_S - SEEK_TO_S + 1.5)
        else:
            time.sleep(TONE_S + 1.5)
        stop(player)
        for helper in (recorder, keeper):
            helper.send_signal(signal.SIGTERM)
            helper.wait(timeout=10)
        heard.seek(0)
        left = left_channel(heard.read())
        heard.close()
        return left, started, sought
    finally:
        shutil.rmtree(exe_dir, ignore_errors=True)


def measure(folder: str, files: list) -> dict:
    first, dropout, after_seek = [], [], []
    for _ in range(ROUNDS):
        left, started, _ = play(folder, files, seek=False)
        loud = next((i for i in range(started, len(left)) if abs(left[i]) > SILENT), None)
        if loud is None:
            first.append(float("nan"))
            dropout.append(float("nan"))
        else:
            first.append(1000.0 * (loud - started) / RATE)
            end = loud + int((TONE_S - 0.2) * RATE)  # the tone, short of the join
            dropout.append(1000.0 * longest_silent_run(left, loud, end) / RATE)
        left, started, sought = play(folder, files, seek=True)
        loud = next((i for i in range(started, len(left)) if abs(left[i]) > SILENT), None)
        if loud is None:
            after_seek.append(float("nan"))
        else:
            end = sought + int((TONE_S - SEEK_TO_S - 0.3) * RATE)
            after_seek.append(1000.0 * longest_silent_run(left, loud, end) / RATE)
    return {"first sound": statistics.median(first), "dropout": statistics.median(dropout),
            "after seek": statistics.median(after_seek)}


def main() -> int:
    measured = measure_players(make_files, measure, __doc__)
    if not measured:
        return 2
    players, cases, results = measured
    print(f"preparing the next track (ms, median of {ROUNDS})")
    columns = ("first sound", "dropout", "after seek")
    print(f"{'':32}" + "".join(f"{c:>14}" for c in columns))
    for label, _ in players:
        for name in cases:
            print(f"{label + ': ' + name:32}" +
                  "".join(f"{results[label][name][c]:14.1f}" for c in columns))
    return 0


if __name__ == "__main__":
    sys.exit(main())
