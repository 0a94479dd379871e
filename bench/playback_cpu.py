#!/usr/bin/env python3
"""What the whole player costs while it plays: each player is started on the current display
with a generated 192 kbit/s MP3 (or, with --files, a 16-bit WAV, or no file: idle) on its
command line (so it plays at once, through PulseAudio when a sound server answers); after 3 s to settle, the CPU time of the process (all its
threads), its wake-ups (voluntary context switches of all its threads) over the next SECONDS
seconds, and then its resident memory: RSS, and PSS (shared pages divided among the processes
that map them); --map also lists the process's memory grouped by mapping, --threads the CPU and wake-ups of each thread. Several players are measured in one run, side by side,
one after the other; "ffplay" (FFmpeg's own player, without its window) is measured the same way
as a reference.

    bench/playback_cpu.py [--seconds N] [--map] [--threads] [--files mp3,wav,idle] LABEL=<folder with tovix> ...
                          [ffplay]
Goals: at most 0.30 % of one core while it plays the MP3, and 40 MB resident for Tovix playing
the MP3 or the WAV. The last column names the libraries loaded only when needed (FFmpeg, TagLib) that are loaded.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

from player_process import install, stop


def cpu_seconds(pid: int) -> float:
    """CPU time of the whole process, threads that ended included, in clock ticks (10 ms)."""
    return ticks_in_seconds(f"/proc/{pid}/stat")


def cpu_seconds_of(task: str) -> float:
    """A thread's CPU time: to the nanosecond from schedstat where the kernel keeps it, else in
    clock ticks from stat."""
    try:
        with open(f"{task}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        return ticks_in_seconds(f"{task}/stat")


def ticks_in_seconds(stat: str) -> float:
    with open(stat) as f:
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


def per_thread(pid: int) -> dict:
    """CPU seconds and wake-ups of each thread, by the thread's name (threads of one name are
    summed)."""
    found = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/comm") as f:
                name = f.read().strip()
            cpu = cpu_seconds_of(task)
            with open(f"{task}/status") as f:
                wake = next(int(line.split()[1]) for line in f
                            if line.startswith("voluntary_ctxt_switches:"))
        except (OSError, StopIteration):
            continue  # a thread that ended meanwhile
        old = found.get(name, (0.0, 0))
        found[name] = (old[0] + cpu, old[1] + wake)
    return found


def memory_mb(pid: int) -> tuple:
    """Resident and proportional set size: RSS counts every shared library page the process
    maps in full, PSS divides each page among the processes that map it."""
    found = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            key = line.split(":")[0]
            if key in ("Rss", "Pss"):
                found[key] = int(line.split()[1]) / 1024.0
    return found.get("Rss", float("nan")), found.get("Pss", float("nan"))


def memory_by_mapping(pid: int, top: int = 12) -> list:
    """The resident memory of the process grouped by what is mapped (a library, the heap,
    anonymous memory, thread stacks), largest first: (name, RSS MB, PSS MB)."""
    groups = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if "-" in fields[0] and not fields[0].endswith(":"):
                name = fields[5] if len(fields) > 5 else "[anonymous]"
                name = name.rsplit("/", 1)[-1]
                groups.setdefault(name, [0, 0])
            elif fields[0] in ("Rss:", "Pss:"):
                groups[name][0 if fields[0] == "Rss:" else 1] += int(fields[1])
    rows = sorted(groups.items(), key=lambda item: -item[1][0])
    return [(n, rss / 1024.0, pss / 1024.0) for n, (rss, pss) in rows[:top]]


def measure(command: list, seconds: float, show_map: bool = False,
            show_threads: bool = False) -> tuple:
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3.0)
        if player.poll() is not None:
            raise RuntimeError(f"{command[0]} ended early")
        threads0 = per_thread(player.pid)
        cpu0, wake0, start = cpu_seconds(player.pid), wakeups(player.pid), time.monotonic()
        time.sleep(seconds)
        cpu1, wake1, end = cpu_seconds(player.pid), wakeups(player.pid), time.monotonic()
        threads1 = per_thread(player.pid)
        if show_threads:
            print(f"{command[0]}: CPU ms and wake-ups a second, by thread")
            for name, (cpu, wake) in sorted(threads1.items()):
                cpu_before, wake_before = threads0.get(name, (0.0, 0))
                print(f"  {name:20}{1000 * (cpu - cpu_before):8.0f} ms"
                      f"{(wake - wake_before) / (end - start):8.1f}/s")
        rss, pss = memory_mb(player.pid)
        loaded = mapped(player.pid)
        if show_map:
            print(f"{command[0]}: resident memory by mapping (MB)")
            for name, map_rss, map_pss in memory_by_mapping(player.pid):
                print(f"  {name:40}{map_rss:8.1f} RSS{map_pss:8.1f} PSS")
    finally:
        stop(player)
    elapsed = end - start
    return 100.0 * (cpu1 - cpu0) / elapsed, (wake1 - wake0) / elapsed, rss, pss, loaded


def mapped(pid: int) -> str:
    """Which of the libraries loaded only when needed the process has loaded: FFmpeg's decoding
    library, TagLib."""
    with open(f"/proc/{pid}/maps") as f:
        maps = f.read()
    found = [name for name, library in (("FFmpeg", "libavcodec"), ("TagLib", "libtag."))
             if library in maps]
    return ",".join(found) or "-"


def main() -> int:
    args = sys.argv[1:]
    seconds = 60.0
    show_map = False
    show_threads = False
    kinds = ["mp3"]
    while args and args[0].startswith("--"):
        if args[0] == "--map":
            show_map, args = True, args[1:]
        elif args[0] == "--threads":
            show_threads, args = True, args[1:]
        elif args[0] == "--files" and len(args) >= 2:
            kinds, args = args[1].split(","), args[2:]
        elif args[0] == "--seconds" and len(args) >= 2:
            seconds, args = float(args[1]), args[2:]
        else:
            break
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        songs = {}
        for kind in kinds:
            if kind == "idle":
                continue
            songs[kind] = os.path.join(folder, "tone." + kind)
            codec = ["-c:a", "libmp3lame", "-b:a", "192k"] if kind == "mp3" else []
            subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                            f"sine=frequency=440:duration={seconds + 20}", "-ac", "2", *codec,
                            songs[kind]], check=True)
        players = []
        for arg in args:
            if arg == "ffplay":
                players.append(("ffplay", ["ffplay", "-nodisp", "-autoexit", "-loglevel",
                                           "quiet"]))
                continue
            label, path = arg.split("=", 1)
            exe_dir = os.path.join(folder, label)
            os.makedirs(exe_dir)
            players.append((label, [install(path, exe_dir, "[Option]\r\nLoadLast=0\r\n")]))
        rows = []
        for kind in kinds:
            for label, command in players:
                if kind == "idle" and label == "ffplay":
                    continue
                song = [songs[kind]] if kind in songs else []
                rows.append((kind, label, measure(command + song, seconds, show_map,
                                                    show_threads)))
    print(f"{seconds:.0f} s of each: a 192 kbit/s MP3, a 16-bit 44.1 kHz WAV, or idle (no file)")
    print(f"{'':6}{'':12}{'CPU % of a core':>18}{'wake-ups/s':>12}{'RSS MB':>10}{'PSS MB':>10}"
          f"{'loaded':>15}")
    for kind, label, (cpu, wake, rss, pss, loaded) in rows:
        print(f"{kind:6}{label:12}{cpu:18.2f}{wake:12.1f}{rss:10.1f}{pss:10.1f}{loaded:>15}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
