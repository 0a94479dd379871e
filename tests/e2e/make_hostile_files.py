#!/usr/bin/env python3
"""Makes hostile and damaged media files in a folder (the end-to-end test and the benchmark
share them):  make_hostile_files.py FOLDER

Big files are sparse, so a 2 GB file costs no disk. Prints one line per file:
    name<TAB>expect<TAB>words
where expect is "plays" (it opens and plays), "error" (the device refuses it) or "idle"
(nothing is opened), and words are what the device's error text says ("-" otherwise)."""
import os
import random
import stat
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import midi_writer as mw  # noqa: E402

MB = 1024 * 1024


def wav_header(rate, channels, data_bytes, riff_bytes=None, bits=16, data_chunk=True):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if data_chunk:
        body += b"data" + struct.pack("<I", data_bytes & 0xFFFFFFFF)
    size = len(body) + data_bytes if riff_bytes is None else riff_bytes
    return b"RIFF" + struct.pack("<I", size & 0xFFFFFFFF) + body


def sparse(path, head, size):
    """head, then zeros up to size bytes, without writing the zeros."""
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(size)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def tone_wav(path, seconds, rate=44100, channels=2):
    frames = int(rate * seconds)
    sample = struct.pack("<h", 8000) * channels + struct.pack("<h", -8000) * channels
    write(path, wav_header(rate, channels, frames * 2 * channels) + sample * (frames // 2))


def one_track(data):
    return mw.song([b"MTrk" + struct.pack(">I", len(data)) + data], division=480, fmt=0)


def midi_events_at_once(count, status=0x90, per_event=2):
    """count events on tick 0 (running status after the first: a delta byte and one or two
    data bytes each), then two seconds of time."""
    block = b"".join(b"\x00" + bytes([36 + i % 60, 1 + i % 127])[:per_event] for i in range(1000))
    data = b"\x00" + bytes([status]) + block[1:] + block * (count // 1000 - 1)
    return one_track(data + mw.varlen(1920) + b"\xff\x2f\x00")


def midi_spread_controllers(count):
    """count controller changes one tick apart (running status: 3 bytes each)."""
    block = b"".join(b"\x01" + bytes([(7, 10, 1, 11)[i % 4], i % 128]) for i in range(1000))
    return one_track(b"\x00\xc0\x00\x00\xb0\x07\x64" + block * (count // 1000) + b"\x00\xff\x2f\x00")


def main(folder):
    rows = []

    def add(name, expect, words="-"):
        rows.append((name, expect, words))

    p = lambda name: os.path.join(folder, name)  # noqa: E731

    sparse(p("zeros-2GB.mp3"), b"", 2 * 1024 * MB)
    add("zeros-2GB.mp3", "error", "no sound")
    # A recorder that never wrote its sizes: the data chunk (and the RIFF) say 0.
    sparse(p("no-data-size.wav"), wav_header(44100, 2, 0, riff_bytes=0), 64 * MB)
    add("no-data-size.wav", "plays")
    # No data chunk header at all: 64 MB of zeros after the format chunk.
    sparse(p("no-data-chunk.wav"), wav_header(44100, 2, 0, riff_bytes=0, data_chunk=False), 64 * MB)
    add("no-data-chunk.wav", "error", "audio file")
    sparse(p("rate-1Hz.wav"), wav_header(1, 2, 4 * MB), 4 * MB + 44)
    add("rate-1Hz.wav", "error", "sample rate of 1 Hz")
    sparse(p("channels-200.wav"), wav_header(44100, 200, 8 * MB), 8 * MB + 44)
    add("channels-200.wav", "error", "200 channels")
    tone_wav(p("rate-768k.wav"), 2.0, rate=768000, channels=1)
    add("rate-768k.wav", "plays")
    tone_wav(p("rate-2k-6ch.wav"), 2.0, rate=2000, channels=6)
    add("rate-2k-6ch.wav", "plays")
    write(p("events-8M-at-once.mid"), midi_events_at_once(8_000_000, status=0xC0, per_event=1))
    add("events-8M-at-once.mid", "plays")
    write(p("notes-8M-at-once.mid"), midi_events_at_once(8_000_000))
    add("notes-8M-at-once.mid", "plays")
    write(p("controllers-5M.mid"), midi_spread_controllers(5_000_000))
    add("controllers-5M.mid", "plays")
    write(p("programs-16.5M.mid"), midi_events_at_once(16_500_000, status=0xC0, per_event=1))
    add("programs-16.5M.mid", "error", "16 million")
    write(p("notes-14M.mid"), midi_events_at_once(14_000_000))
    add("notes-14M.mid", "error", "too large")

    write(p("empty.mp3"), b"")
    add("empty.mp3", "error", "empty")
    rnd = random.Random(15)
    for name in ("random.mp3", "random.wav", "random.wma", "random.mid"):
        write(p(name), bytes(rnd.getrandbits(8) for _ in range(256 * 1024)))
        add(name, "error", "MIDI file" if name.endswith(".mid") else "Cannot open")
    write(p("header-only.wav"), wav_header(44100, 2, 0))
    add("header-only.wav", "plays")
    tone_wav(p("whole.wav"), 3.0)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-i", p("whole.wav"),
                    "-c:a", "libmp3lame", "-b:a", "128k", p("whole.mp3")], check=True)
    with open(p("whole.mp3"), "rb") as f:
        mp3 = f.read()
    write(p("truncated.mp3"), mp3[: len(mp3) // 2])
    add("truncated.mp3", "plays")
    song = mw.song([mw.track([(0, bytes([0x90, 60, 100])), (960, bytes([0x80, 60, 0]))])])
    write(p("truncated.mid"), song[:-5])
    add("truncated.mid", "plays")
    # Lying headers: 4 GB of data claimed for one second; a track chunk of 4 GB; a MIDI header
    # that counts 65535 tracks and holds one.
    with open(p("whole.wav"), "rb") as f:
        wav = f.read()
    write(p("claims-4GB.wav"), wav_header(44100, 2, 0xFFFFFFF0) + wav[44:44 + 176400])
    add("claims-4GB.wav", "plays")
    write(p("chunk-4GB.mid"), song[:18] + b"\xff\xff\xff\xff" + song[22:])
    add("chunk-4GB.mid", "plays")
    write(p("tracks-65535.mid"), song[:10] + b"\xff\xff" + song[12:])
    add("tracks-65535.mid", "plays")

    os.mkfifo(p("fifo.mp3"))
    add("fifo.mp3", "error", "not a regular file")
    os.mkdir(p("folder.mp3"))
    add("folder.mp3", "idle")  # a folder argument is scanned: no media in it, nothing plays
    tone_wav(p("no-permission.wav"), 1.0)
    os.chmod(p("no-permission.wav"), 0)
    if os.geteuid() == 0:  # root reads every file
        add("no-permission.wav", "plays")
    else:
        add("no-permission.wav", "error", "permission")
    for name, expect, words in rows:
        print(f"{name}\t{expect}\t{words}")


if __name__ == "__main__":
    main(sys.argv[1])
