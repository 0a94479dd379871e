"""What the playback benchmarks share about what they hear: a sink's monitor recorded with
parec, and its left channel read back for silent runs."""
import array
import subprocess

RATE = 44100  # the monitor is recorded at this rate
SILENT = 64   # a sample this close to 0 counts as silence


def record_monitor(heard, device: str = "@DEFAULT_MONITOR@") -> subprocess.Popen:
    """parec recording `device` (the default sink's monitor) into the open file `heard` (a pipe
    would fill and stall)."""
    return subprocess.Popen(
        ["parec", "-d", device, "--raw", "--format=s16le", f"--rate={RATE}",
         "--channels=2", "--latency-msec=20"], stdout=heard)


def left_channel(raw: bytes) -> array.array:
    """The left channel of a recording (whole frames only)."""
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 4 * 4])
    return samples[0::2]


def longest_silent_run(left, start: int = 0, end: int = None) -> int:
    """The longest run of silent samples in left[start:end]."""
    longest = run = 0
    for s in left[start:end]:
        run = run + 1 if abs(s) <= SILENT else 0
        longest = max(longest, run)
    return longest
