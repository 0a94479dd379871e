#!/usr/bin/env python3
"""How loud General MIDI files play, through the real binary at full volume (slider step 20),
measured at a PulseAudio null sink's monitor with parec. Run it through midi_loudness.sh,
which starts a private display and sound server:

    midi_loudness.py BINARY WORK_FOLDER

For each song of gm_songs.py (and a WAV tone at -0.9 dBFS and an MP3 of it to compare) prints
the peak in dBFS and how many samples reached full scale (clipped). Exits with 1 when a
MIDI song peaks outside -6 to -1 dBFS or clips."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gm_songs  # noqa: E402
from monitor import record_monitor  # noqa: E402
from player_process import close, install, xdo  # noqa: E402

SINK = os.environ.get("TOVIX_NULL_SINK", "tovix_null")


def play_and_record(binary, path, seconds_max=30):
    """Plays path in a fresh run of the program; returns the samples the sink played."""
    heard = tempfile.TemporaryFile()  # a pipe would fill and stall the recorder
    rec = record_monitor(heard, f"{SINK}.monitor")
    time.sleep(0.3)  # the recorder is connected
    proc = subprocess.Popen([binary, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + seconds_max
    window, started = "", False
    while time.monotonic() < deadline:
        window = window or xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0]
        title = xdo("getwindowname", window) if window else ""
        started = started or title == os.path.basename(path)
        if started and title == "Tovix v1.0":  # the end of the list
            break
        time.sleep(0.05)
    time.sleep(0.5)  # the tail reaches the monitor
    rec.terminate()
    rec.wait(10)
    close(window, proc)
    heard.seek(0)
    data = heard.read()
    heard.close()
    n = len(data) // 2
    return struct.unpack(f"<{n}h", data[: n * 2])


def main():
    binary, work = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(work, exist_ok=True)
    exe = install(os.path.dirname(os.path.abspath(binary)), work,
                  "[Option]\r\nVolume=20\r\nLoadLast=0\r\n")
    files = gm_songs.write_all(work)
    tone = os.path.join(work, "tone.wav")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "aevalsrc=0.9*sin(2*PI*440*t):d=3:s=44100", "-ac", "2", tone],
                   check=True)
    mp3 = os.path.join(work, "tone.mp3")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-i", tone, "-c:a",
                    "libmp3lame", "-b:a", "192k", mp3], check=True)
    failed = False
    print(f"{'file':12} {'peak dBFS':>10} {'clipped':>8}")
    for path in files + [tone, mp3]:
        samples = play_and_record(exe, path)
        peak = max((abs(s) for s in samples), default=0)
        clipped = sum(1 for s in samples if s >= 32767 or s <= -32768)
        db = 20 * math.log10(peak / 32768) if peak else float("-inf")
        print(f"{os.path.basename(path):12} {db:10.2f} {clipped:8d}", flush=True)
        if path.endswith(".mid") and not (-6.0 <= db <= -1.0 and clipped == 0):
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
