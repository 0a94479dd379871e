#!/usr/bin/env python3
"""What the whole player costs while it plays: each player is started on the current display
with a generated 192 kbit/s MP3 on its command line (so it plays at once, through PulseAudio
when a sound server answers); after 3 s to settle, the CPU time of the process (all its
threads), its wake-ups (voluntary context switches of all its threads) and its resident memory
are taken over the next SECONDS seconds. Several players are measured in one run, side by side,
one after the other; "ffplay" (FFmpeg's own player, without its window) is measured the same way
as a reference.

    bench/playback_cpu.py [--seconds N] LABEL=<folder with tovix> ... [ffplay]
Goals: at most 0.40 % of one core and 45 MB resident for Tovix.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def cpu_seconds(pid: int) -> float:
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line (11 and 12 after the name).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wakeups(pid: int) -> int:
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def rss_mb(pid: int) -> float:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def measure(command: list, seconds: float) -> tuple:
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3.0)
        if player.poll() is not None:
            raise RuntimeError(f"{command[0]} ended early")
        cpu0, wake0, start = cpu_seconds(player.pid), wakeups(player.pid), time.monotonic()
        time.sleep(seconds)
        cpu1, wake1, end = cpu_seconds(player.pid), wakeups(player.pid), time.monotonic()
        rss = rss_mb(player.pid)
    finally:
        player.send_signal(signal.SIGTERM)
        try:
            player.wait(timeout=10)
        except subprocess.TimeoutExpired:
            player.kill()
            player.wait()
    elapsed = end - start
    return 100.0 * (cpu1 - cpu0) / elapsed, (wake1 - wake0) / elapsed, rss


def main() -> int:
    args = sys.argv[1:]
    seconds = 60.0
    if len(args) >= 2 and args[0] == "--seconds":
        seconds, args = float(args[1]), args[2:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        song = os.path.join(folder, "tone.mp3")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                        f"sine=frequency=440:duration={seconds + 20}", "-ac", "2", "-c:a",
                        "libmp3lame", "-b:a", "192k", song], check=True)
        rows = []
        for arg in args:
            if arg == "ffplay":
                rows.append(("ffplay", measure(["ffplay", "-nodisp", "-autoexit", "-loglevel",
                                                "quiet", song], seconds)))
                continue
            label, path = arg.split("=", 1)
            exe_dir = os.path.join(folder, label)
            os.makedirs(exe_dir)
            for name in ("tovix", "libtovix_audio.so", "libtovix_midi.so"):
                if os.path.exists(os.path.join(path, name)):
                    shutil.copy2(os.path.join(path, name), exe_dir)
            rows.append((label, measure([os.path.join(exe_dir, "tovix"), song], seconds)))
    print(f"playing a 192 kbit/s MP3 for {seconds:.0f} s")
    print(f"{'':12}{'CPU % of a core':>18}{'wake-ups/s':>12}{'RSS MB':>10}")
    for label, (cpu, wake, rss) in rows:
        print(f"{label:12}{cpu:18.2f}{wake:12.1f}{rss:10.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
