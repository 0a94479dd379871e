#!/usr/bin/env python3
"""Resident memory of the real binary around a MIDI file of 8 million events (32 MB): the
window's memory at idle and while a small song plays (the audio modules and the SoundFont
loaded), its peak (VmHWM) and its memory while the big song plays, then after Clear All and
the small song again, each song opened through MPRIS OpenUri, as a media-key daemon or a file
manager would. Each player runs twice: in the Normal mode, and in the Loop mode, where the big
song, alone in the list, follows itself and is prepared again as the next track. Run it through midi_memory.sh, which starts a private display, buses and sound
server:

    midi_memory.py WORK_FOLDER LABEL=<folder with tovix and its modules> ...

EVENTS (default 8000000) sets the big song's events, four bytes each in the file."""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import midi_writer as mw  # noqa: E402
from player_process import close, install, xdo  # noqa: E402


def big_song(events: int) -> bytes:
    """`events` channel events of four bytes each (delta, status, two data bytes, no running
    status): notes struck and released on 8 channels every few ticks, with controllers between,
    for about an hour at 480 ticks a beat."""
    pattern = b""
    for i in range(16):
        ch = i % 8
        key = 48 + (i * 5) % 24
        pattern += bytes([3, 0x90 | ch, key, 80]) + bytes([3, 0x80 | ch, key, 0])
    pattern += bytes([1, 0xB0, 7, 100]) * 4  # 36 events in all
    per = len(pattern) // 4
    body = pattern * (events // per) + bytes([1, 0xB0, 10, 64]) * (events % per)
    body += b"\x00\xff\x2f\x00"
    return mw.song([b"MTrk" + len(body).to_bytes(4, "big") + body], fmt=0)


def small_song() -> bytes:
    timed = [(0, bytes([0xC0, 0]))]
    for i, key in enumerate((60, 64, 67, 72)):
        timed += [(i, bytes([0x90, key, 90])), (i + 1, bytes([0x80, key, 0]))]
    return mw.song([mw.track(mw.absolute(timed))], fmt=0)


def status(pid: int) -> dict:
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                out[key] = int(value.split()[0]) / 1024
    return out


def wait_for_title(window: str, title: str, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if xdo("getwindowname", window) == title:
            return True
        time.sleep(0.05)
    return False


def mpris_name() -> str:
    out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                         capture_output=True, text=True).stdout
    names = [w.strip('"') for w in out.split() if "org.mpris.MediaPlayer2.tovix" in w]
    return names[0] if names else ""


def measure(folder: str, work: str, big: str, small: str, loop: bool):
    exe = install(folder, work, "[Option]\r\nVolume=0\r\nLoadLast=0\r\n")
    proc = subprocess.Popen([exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = ""
    try:
        deadline = time.monotonic() + 30
        while not window and time.monotonic() < deadline:
            window = xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0]
            time.sleep(0.05)
        time.sleep(2)  # start-up settles
        idle = status(proc.pid)["VmRSS"]
        name = ""
        deadline = time.monotonic() + 10
        while not name and time.monotonic() < deadline:
            name = mpris_name()
        if not name:
            return None

        def open_uri(path: str) -> None:
            subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={name}",
                            "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.OpenUri",
                            f"string:file://{path}"], capture_output=True, check=True)

        if loop:
            subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={name}",
                            "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Set",
                            "string:org.mpris.MediaPlayer2.Player", "string:LoopStatus",
                            "variant:string:Playlist"], capture_output=True, check=True)
        open_uri(small)
        if not wait_for_title(window, os.path.basename(small), 30):
            return None
        time.sleep(3)
        with_modules = status(proc.pid)["VmRSS"]
        xdo("windowactivate", "--sync", window)
        xdo("key", "ctrl+x")  # Clear All
        started = time.monotonic()
        open_uri(big)
        if not wait_for_title(window, os.path.basename(big), 120):
            return None
        opened = time.monotonic() - started
        time.sleep(5)  # it plays
        playing = status(proc.pid)
        xdo("windowactivate", "--sync", window)
        xdo("key", "ctrl+x")  # Clear All
        open_uri(small)
        if not wait_for_title(window, os.path.basename(small), 30):
            return None
        time.sleep(3)
        after = status(proc.pid)
        return {"idle": idle, "small": with_modules, "open": opened, "playing": playing["VmRSS"],
                "peak": playing["VmHWM"], "after": after["VmRSS"]}
    finally:
        close(window, proc)


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    work = os.path.abspath(sys.argv[1])
    os.makedirs(work, exist_ok=True)
    events = int(os.environ.get("EVENTS", "8000000"))
    big = os.path.join(work, "eight million events.mid")
    small = os.path.join(work, "four notes.mid")
    with open(big, "wb") as f:
        f.write(big_song(events))
    with open(small, "wb") as f:
        f.write(small_song())
    print(f"a MIDI file of {events} events, {os.path.getsize(big) / 1e6:.1f} MB; resident MB")
    print(f"{'':14} {'idle':>7} {'small':>7} {'open s':>7} {'peak':>7} {'playing':>8} "
          f"{'after Clear All + small':>24}")
    failed = False
    players = [arg.split("=", 1) for arg in sys.argv[2:]]
    for loop in (False, True):
        for label, folder in players:
            run = os.path.join(work, label + ("-loop" if loop else ""))
            os.makedirs(run, exist_ok=True)
            r = measure(os.path.abspath(folder), run, big, small, loop)
            shown = f"{label} {'loop' if loop else 'normal'}"
            if r is None:
                print(f"{shown:14} did not play both songs")
                failed = True
                continue
            print(f"{shown:14} {r['idle']:7.1f} {r['small']:7.1f} {r['open']:7.1f} {r['peak']:7.1f} "
                  f"{r['playing']:8.1f} {r['after']:24.1f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
