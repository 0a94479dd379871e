#!/usr/bin/env python3
"""CPU use of the whole player while it plays: starts the real binary on the current display
with a generated 40-second MP3 on its command line (so it plays at once, through PulseAudio
when a sound server answers), lets it settle for 3 s and then reports the CPU time the
process (all its threads) used over the next 20 s, as a percentage of one core.
Target: within 1.0 % of one core.

    bench/playback_cpu.py <path of tovix> [seconds]
"""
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


def main() -> int:
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    with tempfile.TemporaryDirectory() as folder:
        exe = os.path.join(folder, "tovix")
        shutil.copy2(binary, exe)
        song = os.path.join(folder, "tone.mp3")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=40", "-ac", "2", "-c:a", "libmp3lame",
                        "-b:a", "192k", song], check=True)
        player = subprocess.Popen([exe, song], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            time.sleep(3.0)
            if player.poll() is not None:
                print("the player ended early", file=sys.stderr)
                return 1
            before, start = cpu_seconds(player.pid), time.monotonic()
            time.sleep(seconds)
            used, elapsed = cpu_seconds(player.pid) - before, time.monotonic() - start
        finally:
            player.send_signal(signal.SIGTERM)
            try:
                player.wait(timeout=10)
            except subprocess.TimeoutExpired:
                player.kill()
                player.wait()
    print(f"playing an MP3: {100.0 * used / elapsed:.2f} % of one core over {elapsed:.1f} s "
          f"({used:.2f} s CPU)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
