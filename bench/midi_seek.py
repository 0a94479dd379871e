#!/usr/bin/env python3
"""What a seek into a held MIDI chord sounds like, through the real binary: a 20 s organ chord
held from the first beat to the last is played from the command line, 2 s in the thumb of the
seek bar is dragged to the middle of the bar (xdotool), and the monitor of the sink is
recorded with parec. Run it through midi_seek.sh, which starts a private display and sound
server:

    midi_seek.py WORK_FOLDER LABEL=<folder with tovix and its modules> ...

For each player prints the loudness (RMS, dBFS) of a second before the thumb is let go (from
1.5 s to 0.5 s before) and of a second after it (from 0.25 s to 1.25 s after), the longest
silence from 0.5 s before to 3 s after, and how long after the release the song ended (about
10 s when the seek went to the middle). The recording is placed in time by its end, to some
tens of milliseconds. VERBOSE=1 adds the loudness of every quarter second around the seek.
Exits with 1 when a player is silent after the seek."""
import math
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import midi_writer as mw  # noqa: E402
from monitor import RATE, left_channel, longest_silent_run, record_monitor  # noqa: E402
from player_process import close, install, xdo  # noqa: E402

SINK = os.environ.get("TOVIX_NULL_SINK", "tovix_null")
SONG_S = 20


def chord_song() -> bytes:
    """An organ (program 19) C major chord held for SONG_S seconds at 120 beats a minute."""
    beats = SONG_S * 2
    timed = [(0, bytes([0xC0, 19]))]
    for key in (48, 60, 64, 67):
        timed += [(0, bytes([0x90, key, 100])), (beats, bytes([0x80, key, 0]))]
    return mw.song([mw.track(mw.absolute(timed))], fmt=0)


# The seek bar in the window: its panel at (22, 267), the bar 5 px in, 4 px down, 243 x 15.
BAR_X, BAR_TOP, BAR_W, BAR_H = 22 + 5, 267 + 4, 243, 15
BAR_Y = BAR_TOP + BAR_H // 2


def thumb_x(window):
    """Where the thumb (navy) of the seek bar is shown, in window coordinates, or None."""
    shot = subprocess.run(["import", "-window", window, "-crop", f"{BAR_W}x1+{BAR_X}+{BAR_Y}",
                           "-depth", "8", "rgb:-"], capture_output=True)
    if shot.returncode != 0:
        return None
    px = shot.stdout
    navy = [i for i in range(len(px) // 3) if px[3 * i: 3 * i + 3] == bytes([0, 0, 128])]
    return BAR_X + (navy[0] + navy[-1]) // 2 if navy else None


def rms_db(left, start, end):
    part = left[max(0, start):max(0, end)]
    if not part:
        return float("nan")
    rms = math.sqrt(sum(s * s for s in part) / len(part))
    return 20 * math.log10(rms / 32768) if rms > 0 else float("-inf")


def measure(folder, work, song):
    exe = install(folder, work, "[Option]\r\nVolume=20\r\nLoadLast=0\r\n")
    heard = open(os.path.join(work, "heard.raw"), "w+b")  # a pipe would fill and stall
    rec = record_monitor(heard, f"{SINK}.monitor")
    time.sleep(1.0)  # the recorder is connected
    proc = subprocess.Popen([exe, song],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window, started_at, clicked_at, ended_at = "", None, None, None
    deadline = time.monotonic() + SONG_S + 15
    while time.monotonic() < deadline:
        window = window or xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0]
        title = xdo("getwindowname", window) if window else ""
        now = time.monotonic()
        if started_at is None and title == os.path.basename(song):
            started_at = now
        if started_at is not None and clicked_at is None and now - started_at >= 2.0:
            # Pressed just after the thumb has moved, so that the next move (a second later)
            # does not take it from under the pointer.
            first = thumb_x(window)
            thumb = first
            while thumb == first and time.monotonic() - now < 2.0:
                thumb = thumb_x(window)
            if thumb is None or thumb == first:
                continue
            # Drags the thumb to the middle of the bar and lets it go there.
            xdo("mousemove", "--window", window, str(thumb), str(BAR_Y), "mousedown", "1")
            for x in range(thumb, BAR_X + BAR_W // 2 + 1, 10):
                xdo("mousemove", "--window", window, str(x), str(BAR_Y))
            xdo("mousemove", "--window", window, str(BAR_X + BAR_W // 2), str(BAR_Y),
                "mouseup", "1")
            clicked_at = time.monotonic()
        if clicked_at is not None and title == "Tovix v1.0":  # the end of the list
            ended_at = now
            break
        time.sleep(0.02)
    time.sleep(0.3)
    rec_end = time.monotonic()  # the recording is placed in time by its end
    rec.terminate()
    rec.wait(10)
    close(window, proc)
    heard.seek(0)
    raw = heard.read()
    heard.close()
    left = left_channel(raw)
    if clicked_at is None:
        return None
    click = len(left) - int((rec_end - clicked_at) * RATE)
    return {
        "before": rms_db(left, click - 3 * RATE // 2, click - RATE // 2),
        "after": rms_db(left, click + RATE // 4, click + 5 * RATE // 4),
        "silence": 1000.0 * longest_silent_run(left, click - RATE // 2, click + 3 * RATE) / RATE,
        "ended": (ended_at - clicked_at) if ended_at else float("nan"),
        "timeline": " ".join(f"{rms_db(left, click + i * RATE // 4, click + (i + 1) * RATE // 4):.0f}"
                             for i in range(-12, 8)),
    }


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    work = os.path.abspath(sys.argv[1])
    players = [arg.split("=", 1) for arg in sys.argv[2:]]
    os.makedirs(work, exist_ok=True)
    song = os.path.join(work, "chord.mid")
    with open(song, "wb") as f:
        f.write(chord_song())
    failed = False
    print(f"{'':8} {'before dBFS':>12} {'after dBFS':>11} {'silence ms':>11} {'ended s':>8}")
    for label, folder in players:
        run = os.path.join(work, label)
        os.makedirs(run, exist_ok=True)
        r = measure(os.path.abspath(folder), run, song)
        if r is None:
            print(f"{label:8} the seek bar was never clicked")
            failed = True
            continue
        print(f"{label:8} {r['before']:12.1f} {r['after']:11.1f} {r['silence']:11.0f} "
              f"{r['ended']:8.1f}")
        if os.environ.get("VERBOSE"):
            print(f"  dBFS by quarter second, 3 s before the release to 2 s after: {r['timeline']}")
        failed = failed or not r["after"] > -40
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
