#!/usr/bin/env python3
"""Start-up benchmark: launches the real binary several times on the current display and
reports the median time from launch to the window's first paint and the median resident
memory one second after start (the program's TOVIX_STARTUP_PROBE mode).

    bench/startup.py <path of tovix> [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(binary: str) -> tuple[float, int]:
    with tempfile.TemporaryDirectory() as folder:
        # A copy in a fresh folder: no settings or session file from earlier runs.
        exe = os.path.join(folder, "tovix")
        shutil.copy2(binary, exe)
        env = dict(os.environ, TOVIX_STARTUP_PROBE=str(time.monotonic_ns()))
        out = subprocess.run([exe], env=env, capture_output=True, text=True, timeout=30).stdout
    values = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
    return float(values["first-paint-ms"]), int(values["rss-kb"])


def main() -> int:
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    one_run(binary)  # warm the file cache
    paints, rss = [], []
    for _ in range(runs):
        paint, kb = one_run(binary)
        paints.append(paint)
        rss.append(kb)
    print(f"first paint: median {statistics.median(paints):.1f} ms "
          f"(min {min(paints):.1f}, max {max(paints):.1f}, {runs} runs)")
    print(f"resident memory after 1 s: median {statistics.median(rss) / 1024:.1f} MB "
          f"(min {min(rss) / 1024:.1f}, max {max(rss) / 1024:.1f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
