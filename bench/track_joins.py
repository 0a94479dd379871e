#!/usr/bin/env python3
"""What a listener hears where one track joins the next, and at the edges of a track, through
the real binary and a sample-exact capture of the sound server's output: a PulseAudio
module-pipe-sink timed by the system clock, made the default sink and read into a file (a null
sink's monitor drops the first ~15 ms of every new stream, which makes joins look worse than
they are).

Joins: a 440 Hz tone cut in two (the cuts fall on whole cycles) plays as two files given on the
command line (so it plays at once, in Normal mode): two WAV files, two MP3 files (whose encoder
delay and padding the files declare), a 44.1 kHz WAV and a 48 kHz one both ways, and a WAV, an
organ chord (gm_songs.py) and a WAV. For each:
  silence  the longest silent run between the first and the last sound, ms
  overlap  how much shorter the sound is than its tracks laid end to end (less the silences),
           ms: the time two tracks sounded at once
  step     the largest step between two samples around the joins, as a multiple of the
           tone's own largest step (1.0: no click; a cut at full swing is ~16)
Edges: an album of seeded noise (every stretch of it unique) in three files; in the last 1.5 s
of the first one the next row is deleted (the Delete key, the list focused), or the player is
paused for a second (over the session bus's media controls). For each:
  replayed  ms of the first track heard twice (the capture is matched to the files)
  lost      ms of the first track never heard

Needs a display, the session bus and a private PulseAudio (bench/private_session.sh sets them
up; scripts/bench-playback.sh runs this). Several players are measured side by side:

    bench/track_joins.py LABEL=<folder with tovix, libtovix_audio.so, libtovix_midi.so> ...
Goals: silence, overlap and replayed 0 for WAV and MP3; below 30 ms of silence and no overlap
across sample rates; a step near 1 everywhere.
"""
import array
import math
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import gm_songs
from monitor import left_channel
from player_process import install, stop, xdo

RATE = 44100   # the capture's rate
SILENT = 64    # a sample this close to 0 counts as silence
HALF_S = 3.0   # each part of a cut tone
NOISE_S = (5.0, 3.0, 3.0)
EDIT_BEFORE_END_S = 1.5
KEY = 48       # samples in a noise fingerprint


# ---- The capture ---------------------------------------------------------------------------

class PipeCapture:
    """A module-pipe-sink made the default sink; each recording reads its pipe into a file."""

    def __init__(self, folder: str):
        self.fifo = os.path.join(folder, "capture.fifo")
        self.module = subprocess.run(
            ["pactl", "load-module", "module-pipe-sink", "sink_name=tovix_capture",
             f"file={self.fifo}", "format=s16le", f"rate={RATE}", "channels=2",
             "use_system_clock_for_timing=yes"],
            check=True, capture_output=True, text=True).stdout.strip()
        subprocess.run(["pactl", "set-default-sink", "tovix_capture"], check=True)
        self.path = os.path.join(folder, "heard.raw")
        self.reader = None

    def start(self):
        self.out = open(self.path, "wb")
        self.reader = subprocess.Popen(["cat", self.fifo], stdout=self.out)
        time.sleep(0.3)

    def frames(self) -> int:
        return os.path.getsize(self.path) // 4

    def finish(self) -> array.array:
        """Stops reading; the left channel of what was heard."""
        time.sleep(0.3)
        self.reader.send_signal(signal.SIGTERM)
        self.reader.wait(timeout=10)
        self.out.close()
        with open(self.path, "rb") as f:
            raw = f.read()
        samples = array.array("h")
        samples.frombytes(raw[: len(raw) // 4 * 4])
        return samples[0::2]

    def close(self):
        subprocess.run(["pactl", "unload-module", self.module], check=False)


def sounding(left) -> tuple:
    loud = [i for i, s in enumerate(left) if abs(s) > SILENT]
    return (loud[0], loud[-1] + 1) if loud else (0, 0)


def silent_runs(left, start: int, end: int) -> list:
    """The silent runs in left[start:end] longer than a tone's zero crossing."""
    runs, run = [], 0
    for s in left[start:end]:
        if abs(s) <= SILENT:
            run += 1
        else:
            if run > 3:
                runs.append(run)
            run = 0
    return runs


# ---- The player ------------------------------------------------------------------------------

def player_copy(folder: str) -> str:
    """A new temporary folder with the player of `folder` (and its modules), set to the loudest
    volume step so that a tone stands well above the silence threshold; the caller removes it."""
    exe_dir = tempfile.mkdtemp(prefix="tovix-heard-")
    install(folder, exe_dir, "[Option]\r\nVolume=20\r\n")
    return exe_dir


def run_player(folder: str, capture: PipeCapture, files: list, seconds: float, action=None):
    """Plays `files` for `seconds` while the capture runs; `action(player, capture)` runs meanwhile
    when given. Returns the left channel heard."""
    exe_dir = player_copy(folder)
    try:
        capture.start()
        player = subprocess.Popen([os.path.join(exe_dir, "tovix"), *files],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + seconds
        if action:
            action(player, capture)
        time.sleep(max(0.0, end - time.monotonic()))
        stop(player)
        return capture.finish()
    finally:
        shutil.rmtree(exe_dir, ignore_errors=True)


# ---- Joins -----------------------------------------------------------------------------------

def make_joins(folder: str) -> dict:
    def ff(*args):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *args], check=True)

    def tone(rate, n, name, codec=("-c:a", "pcm_s16le")):
        ff("-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={rate}:duration={3 * HALF_S}",
           "-ss", str(n * HALF_S), "-t", str(HALF_S), "-ac", "2", *codec, f"{folder}/{name}")
        return f"{folder}/{name}"

    mp3 = ("-c:a", "libmp3lame", "-b:a", "192k")
    organ = gm_songs.write_organ(folder)
    return {
        "WAV + WAV": [tone(44100, 0, "w0.wav"), tone(44100, 1, "w1.wav")],
        "MP3 + MP3": [tone(44100, 0, "m0.mp3", mp3), tone(44100, 1, "m1.mp3", mp3)],
        "44.1 kHz + 48 kHz": [f"{folder}/w0.wav", tone(48000, 1, "r1.wav")],
        "48 kHz + 44.1 kHz": [tone(48000, 0, "r0.wav"), f"{folder}/w1.wav"],
        "WAV + MIDI + WAV": [f"{folder}/w0.wav", organ, tone(44100, 2, "w2.wav")],
    }


def length_s(path: str) -> float:
    """Each part of the tone lasts HALF_S; the organ chord 3 s (its MP3 file declares more, its
    encoder's padding, which the player leaves out)."""
    return 3.0 if path.endswith(".mid") else HALF_S


def measure_join(folder: str, capture: PipeCapture, files: list) -> dict:
    total_s = sum(length_s(f) for f in files)
    left = run_player(folder, capture, files, total_s + 4.0)
    start, end = sounding(left)
    if end == 0:
        return {"silence": math.nan, "overlap": math.nan, "step": math.nan}
    runs = silent_runs(left, start, end)
    overlap = max(0.0, total_s * 1000 - (end - start - sum(runs)) * 1000 / RATE)
    # The tone's own largest step, from its amplitude in the first track.
    amplitude = max(abs(s) for s in left[start:start + RATE // 2])
    bound = 2 * amplitude * math.sin(math.pi * 440 / RATE)
    # Around each join, where it would be if nothing were lost or doubled (give or take the
    # silences and overlaps measured), and for the tone cases over the whole sound.
    # Over the whole tone; with a MIDI song, where it hands over to the tone (an organ's own
    # steps are larger than a pure tone's): its last 5 ms and the tone's first 40 ms.
    window = (start, end)
    if files[-2].endswith(".mid"):
        join = start + int(sum(length_s(f) for f in files[:-1]) * RATE)
        window = (join - RATE // 200, join + RATE // 25)
    step = max(abs(left[i] - left[i - 1]) for i in range(window[0] + 1, window[1]))
    return {"silence": 1000.0 * max(runs, default=0) / RATE, "overlap": overlap,
            "step": step / bound}


# ---- Edges -----------------------------------------------------------------------------------

def make_noise(folder: str) -> list:
    paths = []
    for n, seconds in enumerate(NOISE_S):
        rng = random.Random(1000 + n)
        frames = int(seconds * 44100)
        # Never near 0, so that the stream volume's slight scaling keeps every sample's sign.
        samples = array.array("h", (rng.choice((-1, 1)) * rng.randint(100, 12000)
                                    for _ in range(frames)))
        stereo = array.array("h", [0]) * (2 * frames)
        stereo[0::2] = samples
        stereo[1::2] = samples
        data = stereo.tobytes()
        path = f"{folder}/noise{n}.wav"
        with open(path, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                    struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16) +
                    b"data" + struct.pack("<I", len(data)) + data)
        paths.append(path)
    return paths


def sign_keys(samples) -> list:
    """For each n, the signs of samples[n:n+48] as one number: it survives the stream
    volume's slight scaling, and for noise it marks one place."""
    mask = (1 << KEY) - 1
    keys, key = [], 0
    for n, s in enumerate(samples):
        key = ((key << 1) | (s > 0)) & mask
        if n >= KEY - 1:
            keys.append(key)
    return keys


def first_track_heard(first_path: str, left) -> tuple:
    """Milliseconds of the first track heard twice, and never heard, in the capture `left`:
    the capture is cut into stretches that follow the file sample for sample (10 ms at least,
    so that a chance likeness of two short stretches of noise counts for nothing)."""
    with open(first_path, "rb") as f:
        source = array.array("h")
        source.frombytes(f.read()[44:])
    source = source[0::2]
    where = {key: n for n, key in enumerate(sign_keys(source))}
    stretches = []  # (first sample of the file, length)
    run_from, run_len, last = None, 0, None
    for pos in [where.get(key) for key in sign_keys(left)] + [None]:
        if pos is not None and last is not None and pos == last + 1:
            run_len += 1
        else:
            if run_from is not None and run_len >= RATE // 100:
                stretches.append((run_from, run_len))
            run_from, run_len = pos, 1
        last = pos
    replayed, covered, reached = 0, bytearray(len(source)), 0
    for begin, keys in stretches:
        end = begin + keys + KEY - 1  # the last key reaches that far
        replayed += max(0, min(reached, end) - begin)
        covered[begin:end] = b"\x01" * (end - begin)
        reached = max(reached, end)
    lost = len(source) - sum(covered)
    return 1000.0 * replayed / RATE, 1000.0 * lost / RATE


def first_sound_after(capture: PipeCapture, frame: int, timeout: float = 20.0) -> int:
    """The capture's first sounding frame at or after `frame`, waited for; -1 when none came in
    time."""
    deadline = time.monotonic() + timeout
    checked = frame
    while time.monotonic() < deadline:
        with open(capture.path, "rb") as f:
            f.seek(checked * 4)
            left = left_channel(f.read())
        for i, s in enumerate(left):
            if abs(s) > SILENT:
                return checked + i
        checked += len(left)
        time.sleep(0.005)
    return -1


def wait_for_sound(capture: PipeCapture, timeout: float = 20.0):
    """Waits until the capture holds sound; returns the monotonic time it started, roughly."""
    heard = first_sound_after(capture, 0, timeout)
    if heard < 0:
        return time.monotonic()
    return time.monotonic() - (capture.frames() - heard) / RATE


def player_window(player) -> str:
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        found = xdo("search", "--onlyvisible", "--pid", str(player.pid))
        if found:
            return found.split()[0]
        time.sleep(0.05)
    return ""


def delete_next_row(player, capture):
    window = player_window(player)
    began = wait_for_sound(capture)
    time.sleep(max(0.0, began + NOISE_S[0] - EDIT_BEFORE_END_S - time.monotonic()))
    xdo("windowactivate", "--sync", window)
    xdo("windowfocus", "--sync", window)
    xdo("key", "--window", window, "Down", "Delete")


def pause_near_the_end(player, capture):
    began = wait_for_sound(capture)
    time.sleep(max(0.0, began + NOISE_S[0] - EDIT_BEFORE_END_S - time.monotonic()))
    subprocess.run(["playerctl", "--player=tovix", "pause"], timeout=10)
    time.sleep(1.0)
    subprocess.run(["playerctl", "--player=tovix", "play"], timeout=10)


def measure_edge(folder: str, capture: PipeCapture, files: list, action) -> dict:
    left = run_player(folder, capture, files, sum(NOISE_S) + 4.0, action)
    replayed, lost = first_track_heard(files[0], left)
    return {"replayed": replayed, "lost": lost}


# ---- The run ---------------------------------------------------------------------------------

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
    players = [arg.split("=", 1) for arg in sys.argv[1:]]
    if not players or any(len(p) != 2 for p in players):
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        capture = PipeCapture(folder)
        try:
            joins = make_joins(folder)
            noise = make_noise(folder)
            edges = {"next row deleted": delete_next_row, "pause near the end": pause_near_the_end}
            results = {}
            for label, path in players:
                for name, files in joins.items():
                    results[(label, name)] = measure_join(path, capture, files)
                for name, action in edges.items():
                    results[(label, name)] = measure_edge(path, capture, noise, action)
        finally:
            capture.close()
    labels = [label for label, _ in players]
    print("joins: longest silence / overlap (ms) / largest step (x the tone's own)")
    print(f"{'':22}" + "".join(f"{label:>24}" for label in labels))
    for name in joins:
        print(f"{name:22}" + "".join(
            "{silence:>8.1f}{overlap:>8.1f}{step:>8.1f}".format(**results[(label, name)])
            for label in labels))
    print("edges of the first track: replayed / lost (ms)")
    for name in edges:
        print(f"{name:22}" + "".join(
            "{replayed:>12.1f}{lost:>12.1f}".format(**results[(label, name)]) for label in labels))
    return 0


if __name__ == "__main__":
    sys.exit(main())
