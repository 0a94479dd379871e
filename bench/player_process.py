"""What the playback benchmarks share about the player process they start."""
import glob
import os
import shutil
import signal
import subprocess


def install(folder: str, work: str, ini: str) -> str:
    """Copies the program and its modules from `folder` to `work`, with `ini` as its Tovix.ini
    beside it; returns the program's path there."""
    for path in [os.path.join(folder, "tovix")] + glob.glob(os.path.join(folder, "libtovix_*.so")):
        if os.path.exists(path):
            shutil.copy2(path, work)
    with open(os.path.join(work, "Tovix.ini"), "w") as f:
        f.write(ini)
    return os.path.join(work, "tovix")


def xdo(*args) -> str:
    """xdotool's output, or "" when it fails."""
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return r.stdout.strip() if r.returncode == 0 else ""


def close(window: str, player: subprocess.Popen) -> None:
    """Clicks Exit in the player's `window` (when there is one) and waits for it to end; kills
    it only when it has not ended within 20 s."""
    if window:
        xdo("mousemove", "--window", window, "140", "400", "click", "1")
    try:
        player.wait(20)
    except subprocess.TimeoutExpired:
        player.kill()
        player.wait()


def stop(player: subprocess.Popen) -> None:
    """Asks the player to end (SIGTERM, as closing the session does) and waits for it; kills it
    only when it has not ended within 10 s."""
    player.send_signal(signal.SIGTERM)
    try:
        player.wait(timeout=10)
    except subprocess.TimeoutExpired:
        player.kill()
        player.wait()
