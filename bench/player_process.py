"""What the playback benchmarks share about the player process they start."""
import signal
import subprocess


def stop(player: subprocess.Popen) -> None:
    """Asks the player to end (SIGTERM, as closing the session does) and waits for it; kills it
    only when it has not ended within 10 s."""
    player.send_signal(signal.SIGTERM)
    try:
        player.wait(timeout=10)
    except subprocess.TimeoutExpired:
        player.kill()
        player.wait()
