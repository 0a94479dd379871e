#!/usr/bin/env python3
"""Resident memory over Open Playlist / Clear All cycles, through the real binary and its real
file dialog: Ctrl+O, the playlist's name typed into the dialog and Enter, then Ctrl+X (Clear
All), again and again. Run it through playlist_cycles.sh, which starts a private display,
buses and sound server:

    playlist_cycles.py WORK_FOLDER CYCLES ROWS LABEL=<folder with tovix and its modules> ...

The playlist is the session file the player itself wrote for ROWS tracks given on its command
line. For each player prints the resident memory (VmRSS) before the first cycle and after every
tenth part of the cycles, and the growth per 100 cycles over the first and the second half;
CURVE=<file> also writes every cycle's figure as "label cycle kB" lines. Exits with 1 when a
player stopped answering."""
import os
import struct
import subprocess
import sys
import time

from player_process import close, install, xdo  # noqa: E402


def rss_kb(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def visible_windows(pid: int) -> int:
    out = xdo("search", "--onlyvisible", "--pid", str(pid))
    return len(out.split()) if out else 0


def wait_until(condition, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return False


def silent_wav(path: str) -> None:
    """A tenth of a second of silence, 8 kHz mono 16-bit."""
    frames = 800
    data = b"\x00\x00" * frames
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def make_playlist(folder: str, work: str, rows: int) -> str:
    """The session file the player writes at close after starting with `rows` tracks."""
    tracks = os.path.join(work, "tracks")
    os.makedirs(tracks, exist_ok=True)
    paths = []
    for i in range(rows):
        path = os.path.join(tracks, f"track {i:05d} of the cycle benchmark.wav")
        silent_wav(path)
        paths.append(path)
    run = os.path.join(work, "maker")
    os.makedirs(run, exist_ok=True)
    exe = install(folder, run, "[Option]\r\nVolume=0\r\nLoadLast=0\r\n")
    proc = subprocess.Popen([exe, *paths], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: bool(xdo("search", "--onlyvisible", "--pid", str(proc.pid))), 30)
    window = xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0]
    # The arguments are added once the window is active, then the first one plays.
    wait_until(lambda: xdo("getwindowname", window) == os.path.basename(paths[0]), 60)
    close(window, proc)
    playlist = os.path.join(work, "cycle.tvx")
    os.replace(os.path.join(run, "loadlast.tvx"), playlist)
    return playlist


def cycles(folder: str, work: str, playlist: str, count: int):
    """The player's resident memory before the first cycle and after each one, in kB; None
    when the player stopped answering."""
    playlist_dir = os.path.dirname(playlist)
    exe = install(folder, work,
                  f"[Option]\r\nVolume=0\r\nLoadLast=0\r\nLastDir={playlist_dir}\r\n")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
    proc = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    curve = []
    try:
        if not wait_until(lambda: visible_windows(proc.pid) == 1, 30):
            return None
        window = xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0]
        time.sleep(1)  # start-up settles
        curve.append(rss_kb(proc.pid))
        name = os.path.basename(playlist)
        for _ in range(count):
            xdo("windowactivate", "--sync", window)
            xdo("key", "ctrl+o")
            if not wait_until(lambda: visible_windows(proc.pid) == 2, 20):
                return None
            xdo("type", "--delay", "0", name)
            xdo("key", "Return")
            if not wait_until(lambda: visible_windows(proc.pid) == 1, 20):
                return None
            xdo("windowactivate", "--sync", window)
            xdo("key", "ctrl+x")
            curve.append(rss_kb(proc.pid))
        return curve
    finally:
        close(xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0], proc)


def main() -> int:
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    work = os.path.abspath(sys.argv[1])
    count, rows = int(sys.argv[2]), int(sys.argv[3])
    players = [arg.split("=", 1) for arg in sys.argv[4:]]
    os.makedirs(work, exist_ok=True)
    playlist = make_playlist(os.path.abspath(players[0][1]), work, rows)
    curve_file = open(os.environ["CURVE"], "w") if os.environ.get("CURVE") else None
    failed = False
    step = max(1, count // 10)
    print(f"{count} cycles of Open Playlist ({rows} rows) and Clear All; resident MB")
    print(f"{'':8} {'start':>7} " + " ".join(f"{i:>7}" for i in range(step, count + 1, step)) +
          f" {'MB/100, 1st half':>17} {'2nd half':>9}")
    for label, folder in players:
        run = os.path.join(work, label)
        os.makedirs(run, exist_ok=True)
        curve = cycles(os.path.abspath(folder), run, playlist, count)
        if curve is None:
            print(f"{label:8} stopped answering")
            failed = True
            continue
        if curve_file:
            for i, kb in enumerate(curve):
                curve_file.write(f"{label} {i} {kb}\n")
        half = count // 2
        first = (curve[half] - curve[0]) / 1024 / half * 100
        second = (curve[count] - curve[half]) / 1024 / (count - half) * 100
        print(f"{label:8} {curve[0] / 1024:7.1f} " +
              " ".join(f"{curve[i] / 1024:7.1f}" for i in range(step, count + 1, step)) +
              f" {first:17.2f} {second:9.2f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
