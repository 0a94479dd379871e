#!/usr/bin/env python3
"""The sound server killed in the middle of a track and started again, through the real binary:
a 60 s WAV whose second k is a tone of 200 + 25 k Hz is given to the player on its command line;
5 s after its first sound the server is killed (SIGKILL, as a crash), and AWAY_S later (default
3) started again. The null sink's monitor is recorded with parec (a silent pacat keeps the sink
running, so that the recording is a time line) and the position the player shows is read over
its media controls (playerctl). Prints, for the server named in SOUND_SERVER (pulseaudio or
pipewire, the latter with WirePlumber and pipewire-pulse):
  back after     from the server answering again to the first sound heard, in ms
  heard second   the second of the track heard first (from its tone) against the position the
                 player showed at that moment, and what the wall clock says it should be
  silent runs    the longest silence before the kill and after the sound came back, in ms

Needs a display and a session bus (bench/server_restart.sh sets them up with
bench/private_session.sh); starts and stops its own sound server.

    bench/server_restart.py <work folder> <folder with tovix and its modules>
"""
import math
import os
import signal
import subprocess
import sys
import tempfile
import time
import wave
import array

from monitor import RATE, left_channel, longest_silent_run, record_monitor
from player_process import install, stop

TRACK_S = 60
KILL_AFTER_S = 5.0
AWAY_S = float(os.environ.get("AWAY_S", "3"))
SERVER = os.environ.get("SOUND_SERVER", "pulseaudio")


def write_track(path: str) -> None:
    samples = array.array("h")
    for k in range(TRACK_S):
        hz = 200 + 25 * k
        for i in range(RATE):
            v = int(0.5 * 32767 * math.sin(2 * math.pi * hz * i / RATE))
            samples.append(v)
            samples.append(v)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


class Server:
    """A private sound server in `folder`: started, killed and started again."""

    def __init__(self, folder: str):
        self.folder = folder
        self.env = dict(os.environ, HOME=f"{folder}/home", XDG_RUNTIME_DIR=f"{folder}/runtime",
                        XDG_CONFIG_HOME=f"{folder}/config", XDG_STATE_HOME=f"{folder}/state")
        for key in ("PULSE_SERVER", "PULSE_RUNTIME_PATH"):
            self.env.pop(key, None)
        for sub in ("home", "runtime", "config", "state"):
            os.makedirs(f"{folder}/{sub}", mode=0o700, exist_ok=True)
        if SERVER == "pipewire":
            self.address = f"unix:{folder}/runtime/pulse/native"
        else:
            self.address = f"unix:{folder}/native"
        self.client_env = dict(self.env, PULSE_SERVER=self.address,
                               PULSE_COOKIE=f"{folder}/cookie")
        self.processes = []

    def pactl(self, *args) -> str:
        r = subprocess.run(["pactl", *args], env=self.client_env, capture_output=True, text=True)
        return r.stdout if r.returncode == 0 else ""

    def wait_for(self, check, seconds=10) -> None:
        deadline = time.monotonic() + seconds
        while not check():
            if time.monotonic() > deadline:
                raise RuntimeError("the sound server did not start")
            time.sleep(0.01)

    def launch(self, *command, env=None) -> None:
        log = open(f"{self.folder}/{command[0]}.log", "a")
        self.processes.append(subprocess.Popen(list(command), env=env or self.env,
                                               stdout=subprocess.DEVNULL, stderr=log))

    def start(self) -> None:
        if SERVER == "pipewire":
            self.launch("pipewire")
            self.wait_for(lambda: os.path.exists(f"{self.folder}/runtime/pipewire-0"))
            self.launch("wireplumber")
            self.launch("pipewire-pulse")
            self.wait_for(lambda: "Server String" in self.pactl("info"))
            self.pactl("load-module", "module-null-sink", "sink_name=tovix_null")
            self.wait_for(lambda: "tovix_null" in self.pactl("list", "short", "sinks"))
            self.pactl("set-default-sink", "tovix_null")
        else:
            self.launch("pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no",
                        "--exit-idle-time=-1", "--disable-shm=yes", "--log-target=stderr",
                        f"--load=module-native-protocol-unix auth-anonymous=1 "
                        f"socket={self.folder}/native",
                        "--load=module-null-sink sink_name=tovix_null rate=44100",
                        env=dict(self.env, PULSE_RUNTIME_PATH=f"{self.folder}/runtime",
                                 PULSE_STATE_PATH=f"{self.folder}/state",
                                 PULSE_COOKIE=f"{self.folder}/cookie"))
            self.wait_for(lambda: "tovix_null" in self.pactl("list", "short", "sinks"))

    def kill(self) -> None:
        for p in reversed(self.processes):
            p.send_signal(signal.SIGKILL)
        for p in self.processes:
            p.wait()
        self.processes = []


class Recording:
    """The null sink's monitor recorded into a file, with a silent stream keeping it running."""

    def __init__(self, server: Server, path: str):
        self.path = path
        self.file = open(path, "w+b")
        self.keeper = subprocess.Popen(["pacat", "--playback", "--raw", "--format=s16le",
                                        f"--rate={RATE}", "--channels=2", "/dev/zero"],
                                       env=server.client_env)
        os.environ["PULSE_SERVER"] = server.address
        os.environ["PULSE_COOKIE"] = server.client_env["PULSE_COOKIE"]
        self.recorder = record_monitor(self.file, "tovix_null.monitor")
        deadline = time.monotonic() + 10
        while os.path.getsize(path) < RATE * 4 // 10 and time.monotonic() < deadline:
            time.sleep(0.005)
        # The wall-clock time of the recording's first frame.
        self.started = time.monotonic() - os.path.getsize(path) / 4 / RATE

    def frames(self) -> int:
        return os.path.getsize(self.path) // 4

    def left(self):
        with open(self.path, "rb") as f:
            return left_channel(f.read())

    def close(self) -> None:
        for p in (self.recorder, self.keeper):
            p.terminate()
            p.wait()


def first_loud(left, start: int = 0) -> int:
    for i in range(start, len(left)):
        if abs(left[i]) > 1000:
            return i
    return -1


def second_heard(left, at: int) -> int:
    """The second of the track whose tone plays at `at` (from 10 ms in, over 200 ms)."""
    window = left[at + RATE // 100: at + RATE // 100 + RATE // 5]
    rising = sum(1 for i in range(1, len(window)) if window[i - 1] < 0 <= window[i])
    return round((rising * 5 - 200) / 25)


def position_shown(env) -> float:
    r = subprocess.run(["playerctl", "--player=tovix", "position"], env=env,
                       capture_output=True, text=True, timeout=10)
    return float(r.stdout.strip() or "nan")


def main() -> int:
    work, folder = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    track = os.path.join(work, "seconds.wav")
    write_track(track)
    exe = install(folder, work, "[Option]\r\nVolume=20\r\nLoadLast=0\r\n")
    server = Server(tempfile.mkdtemp(prefix="tovix-server-", dir=work))
    server.start()
    before = Recording(server, os.path.join(work, "before.raw"))
    player_env = dict(os.environ, PULSE_SERVER=server.address,
                      PULSE_COOKIE=server.client_env["PULSE_COOKIE"])
    player = subprocess.Popen([exe, track], env=player_env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 20
        while first_loud(before.left()) < 0:
            if time.monotonic() > deadline:
                raise RuntimeError("the track was never heard")
            time.sleep(0.05)
        left = before.left()
        sound_at = before.started + first_loud(left) / RATE  # the track's 0 on the wall clock
        time.sleep(max(0.0, sound_at + KILL_AFTER_S - time.monotonic()))
        shown_before = position_shown(player_env)
        killed_at = time.monotonic()
        server.kill()
        before.close()
        left = before.left()
        start = first_loud(left)
        silent_before = longest_silent_run(left, start, int((killed_at - before.started) * RATE)
                                           - RATE // 10)

        time.sleep(AWAY_S)
        server.start()
        up_at = time.monotonic()
        after = Recording(server, os.path.join(work, "after.raw"))
        deadline = time.monotonic() + 10
        while True:
            left = after.left()
            loud = first_loud(left)
            if loud >= 0:
                shown = position_shown(player_env)
                break
            if time.monotonic() > deadline:
                raise RuntimeError("no sound after the server came back")
            time.sleep(0.01)
        back_at = after.started + loud / RATE
        time.sleep(3)
        after.close()
        left = after.left()
        heard = second_heard(left, loud)
        silent_after = longest_silent_run(left, loud)
        print(f"server: {SERVER}, killed {KILL_AFTER_S:.0f} s into the track, away {AWAY_S:.1f} s")
        print(f"position shown just before the kill: {shown_before:.2f} s")
        print(f"back after: {(back_at - up_at) * 1000:.0f} ms from the server answering")
        print(f"heard second: {heard} (its tone from {heard}.0 to {heard + 1}.0 s); position shown "
              f"{shown:.2f} s; wall clock since the first sound {back_at - sound_at:.2f} s")
        print(f"silent runs: {silent_before * 1000 // RATE} ms before the kill, "
              f"{silent_after * 1000 // RATE} ms after the sound came back")
    finally:
        stop(player)
        server.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
