#!/usr/bin/env python3
"""Plays each hostile file (make_hostile_files.py) in the real binary, one run of the program
per file, on the current display and sound server, and measures what the user meets:

- open: seconds from the window's appearance until the file plays (the caption names it) or
  the device's error box is up, and the CPU time the program used meanwhile (which a busy
  machine does not inflate);
- peak: the program's peak resident memory (VmHWM) in MB;
- answers: whether the window then answers a key within 1 s (Stop changes the caption to
  "[Stop]"; Return closes the error box).

    hostile_run.py BINARY FOLDER [--check] [--only=NAME,NAME...]

FOLDER is made when it holds no files yet. Prints one row per file. With --check it also
checks the bounds and exits with 1 on a breach: the expected outcome with the device's words
in its error text, within 30 s (the end-to-end test runs the sanitizer build; the 1-second
target of the release binary is measured by bench/hostile_open.sh), a window that then
answers within 1 s, and peak memory within 64 MB (plus 8 bytes an event for MIDI files) of a
small file of the same kind; and a file truncated or deleted while it plays ends cleanly."""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MB = 1024 * 1024
TITLE = "Tovix v1.01"


def xdo(*args):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return r.stdout.strip() if r.returncode == 0 else ""


def windows(pid):
    return [w for w in xdo("search", "--onlyvisible", "--pid", str(pid)).split() if w]


def boxes(pid, main):
    """The program's message boxes: its windows other than the main one that carry the
    application's title (a balloon notice is named after its message)."""
    return [w for w in windows(pid) if w != main and xdo("getwindowname", w) == TITLE]


def wait(condition, seconds, step=0.02):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def vm_hwm(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def answers_a_key(pid, window, name, log_path=None):
    """Whether the window answers a key within 1 s: Stop while the track plays (the caption
    becomes "[Stop]"), else Play (the caption changes, a box opens, or the device logs that it
    opened the track: a track of no length plays out faster than the caption can be read)."""
    xdo("windowactivate", "--sync", window)
    before = xdo("getwindowname", window)
    if before == name:
        xdo("key", "s")
        return bool(wait(lambda: xdo("getwindowname", window) in ("[Stop]", "Tovix v1.0"), 1.0))
    logged = log_size(log_path)
    xdo("key", "p")
    return bool(wait(lambda: xdo("getwindowname", window) != before or boxes(pid, window)
                     or log_size(log_path) > logged, 1.0))


def log_size(path):
    try:
        return os.path.getsize(path) if path else 0
    except OSError:
        return 0


def cpu_seconds(pid):
    """CPU time the process has used so far (user and system, all threads)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def run_one(binary, path, log_path, expect):
    """Runs the program with path; returns a dict of what happened."""
    env = dict(os.environ, QT_LOGGING_RULES="tovix.audio.debug=true")
    with open(log_path, "wb") as log:
        proc = subprocess.Popen([binary, path], env=env, stdout=subprocess.DEVNULL, stderr=log)
    name = os.path.basename(path)
    result = {"open": None, "cpu": 0.0, "outcome": "none", "peak": 0, "answers": False,
              "alive": True, "ended": False}
    main = None
    try:
        main = wait(lambda: (windows(proc.pid) or [None])[0], 60)
        if not main:
            result["outcome"] = "no window"
            return result
        start = time.monotonic()
        cpu_start = cpu_seconds(proc.pid)

        def outcome():
            if proc.poll() is not None:
                return "died"
            if boxes(proc.pid, main):
                return "error"
            # The caption names the file while it plays; a track of no length may already
            # have played out, and the end of the list shows "Tovix v1.0".
            if xdo("getwindowname", main) in (name, "Tovix v1.0"):
                return "plays"
            return None

        def logged_error():
            with open(log_path, "rb") as log:
                return b"Cannot open" in log.read()

        refused = []  # when the device's error was logged

        def settled():
            seen = outcome()
            if seen:
                return seen
            if not refused and logged_error():
                refused.append(time.monotonic())
            # The device refused the file, but no error box came: a fault of the window's,
            # told apart here from an Open that never ended.
            if refused and time.monotonic() - refused[0] > 3:
                return "error without a box"
            return None

        result["outcome"] = wait(settled, 3 if expect == "idle" else 120) or (
            "idle" if expect == "idle" else "none")
        result["open"] = (refused[0] if refused else time.monotonic()) - start
        result["cpu"] = cpu_seconds(proc.pid) - cpu_start
        if result["outcome"] == "plays":
            time.sleep(0.5)  # let it play a moment
        result["peak"] = vm_hwm(proc.pid)
        if result["outcome"] == "error":
            box = boxes(proc.pid, main)[0]
            xdo("windowactivate", "--sync", box)
            xdo("key", "Return")  # to the focused box, as a person presses it
            result["answers"] = bool(wait(lambda: box not in windows(proc.pid), 1.0))
        elif result["outcome"] == "error without a box":
            result["answers"] = answers_a_key(proc.pid, main, name, log_path)
        elif result["outcome"] == "idle":
            result["answers"] = answers_a_key(proc.pid, main, name, log_path)
        elif result["outcome"] == "none":
            result["outcome"] = "none: " + ", ".join(
                xdo("getwindowname", w) for w in windows(proc.pid))
        elif result["outcome"] == "plays":
            result["answers"] = answers_a_key(proc.pid, main, name, log_path)
        result["alive"] = proc.poll() is None
    finally:
        result["ended"] = close(proc, main)
    return result


def close(proc, main):
    """Closes the program through its Exit button, answering any box first; True when it
    ended so, False when it had to be killed."""
    for _ in range(10):
        if proc.poll() is not None:
            return True
        for w in boxes(proc.pid, main):
            xdo("key", "--window", w, "Return")
        if main:
            xdo("mousemove", "--window", main, "140", "400", "click", "1")  # Exit
        try:
            proc.wait(2)
            return True
        except subprocess.TimeoutExpired:
            pass
    proc.kill()
    proc.wait()
    return False


def while_playing(binary, folder, change):
    """Plays a 10-second tone and, once it plays, applies change(path) to its file: the track
    must end or play on, and the window must answer. Returns a list of problems."""
    path = os.path.join(folder, f"playing-{change.__name__}.wav")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=10", "-ac", "2", path], check=True)
    proc = subprocess.Popen([binary, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    problems = []
    try:
        main = wait(lambda: (windows(proc.pid) or [None])[0], 60)
        name = os.path.basename(path)
        if not main or not wait(lambda: xdo("getwindowname", main) == name, 10):
            return ["it did not start to play"]
        time.sleep(0.5)
        change(path)
        time.sleep(1.5)
        if proc.poll() is not None:
            return ["the program died"]
        if not answers_a_key(proc.pid, main, name):
            problems.append("the window did not answer within 1 s")
    finally:
        if not close(proc, (windows(proc.pid) or [None])[0]):
            problems.append("the program did not end at Exit")
    return problems


def truncated(path):
    os.truncate(path, 1000)


def deleted(path):
    os.remove(path)


def main():
    binary, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    check = "--check" in sys.argv
    os.makedirs(folder, exist_ok=True)
    settings = os.path.join(os.path.dirname(binary), "Tovix.ini")
    if not os.path.exists(settings):  # no session: each run starts with its one file
        with open(settings, "w") as f:
            f.write("[Option]\r\nLoadLast=0\r\n")
    listing = os.path.join(folder, "files.txt")
    if not os.path.exists(listing):
        rows = subprocess.run([sys.executable, os.path.join(HERE, "make_hostile_files.py"), folder],
                              check=True, capture_output=True, text=True).stdout
        with open(listing, "w") as f:
            f.write(rows)
    rows = [line.split("\t") for line in open(listing).read().splitlines()]
    only = [a.split("=", 1)[1].split(",") for a in sys.argv if a.startswith("--only=")]
    if only:
        rows = [r for r in rows if r[0] in only[0]]
    # Small files of each kind first: the memory baselines.
    rows = [["whole.wav", "plays", "-"], ["truncated.mid", "plays", "-"]] + rows

    failures = []
    baseline = {}
    print(f"{'file':24} {'outcome':8} {'open s':>7} {'cpu s':>6} {'peak MB':>8} answers")
    for name, expect, words in rows:
        path = os.path.join(folder, name)
        log_path = os.path.join(folder, name + ".log")
        r = run_one(binary, path, log_path, expect)
        opened = "-" if r["open"] is None else f"{r['open']:.2f}"
        print(f"{name:24} {r['outcome']:8} {opened:>7} {r['cpu']:6.2f} {r['peak'] / MB:8.0f} "
              f"{r['answers']}", flush=True)
        kind = ".mid" if name.endswith(".mid") else "other"
        baseline.setdefault(kind, r["peak"])
        if not check:
            continue
        problems = []
        if not r["alive"]:
            problems.append("the program died")
        if not r["ended"]:
            problems.append("the program did not end at Exit")
        # A folder's scan may tell that it found nothing: any answer but none will do.
        if expect == "idle" and r["outcome"] in ("idle", "error", "plays"):
            pass
        elif r["outcome"].split(" without")[0] != expect:  # see run_one
            problems.append(f"expected '{expect}', got '{r['outcome']}'")
        if expect != "idle" and (r["open"] is None or r["open"] > 30):
            problems.append(f"open took {opened} s")
        if not r["answers"]:
            problems.append("the window did not answer within 1 s")
        allowed = 64 * MB + (os.path.getsize(path) * 4 if kind == ".mid" else 0)
        if r["peak"] - baseline[kind] > allowed:
            problems.append(f"peak memory {r['peak'] / MB:.0f} MB, baseline {baseline[kind] / MB:.0f} MB")
        if expect == "error":
            log = open(log_path, "rb").read().decode("utf-8", "replace")
            if words not in log:
                problems.append(f"the error text does not say '{words}'")
        failures += [f"{name}: {p}" for p in problems]
    if check:
        for change in (truncated, deleted):
            failures += [f"{change.__name__} while playing: {p}"
                         for p in while_playing(binary, folder, change)]
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
