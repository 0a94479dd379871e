#!/usr/bin/env python3
"""Writes the MIDI reader fuzzer's seed files with the tests' MIDI writer: the formats, the
time divisions, running status, system exclusive and tempo changes, a RIFF-wrapped file and a
track that breaks off, each small enough for the fuzzer to mutate quickly.

    tools/make_midi_seeds.py <folder>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
import midi_writer as mw  # noqa: E402


def note(beat, length, key, velocity=90, channel=0):
    return [(beat, bytes([0x90 | channel, key, velocity])),
            (beat + length, bytes([0x80 | channel, key, 0]))]


def tempo(beat, micros_per_quarter):
    return (beat, b"\xff\x51\x03" + micros_per_quarter.to_bytes(3, "big"))


def seeds():
    melody = [e for i, k in enumerate((60, 62, 64, 65)) for e in note(i * 0.5, 0.5, k)]
    out = {}
    # Format 0: one track, a program change, notes.
    out["format0.mid"] = mw.song([mw.track(mw.absolute([(0, b"\xc0\x00")] + melody))], fmt=0)
    # Format 1: a tempo track (two changes) and two instrument tracks, one on percussion.
    conductor = mw.track(mw.absolute([tempo(0, 500000), tempo(1, 250000),
                                      (1.5, b"\xff\x58\x04\x04\x02\x18\x08")]))
    bass = mw.track(mw.absolute([(0, b"\xc1\x21"), (0, b"\xb1\x07\x64")] +
                                [e for b in range(4) for e in note(b * 0.5, 0.25, 36, 100, 1)]))
    drums = mw.track(mw.absolute([e for b in range(4) for e in note(b * 0.5, 0.1, 38, 110, 9)]))
    out["format1_tempo.mid"] = mw.song([conductor, bass, drums])
    # Running status: note-ons with velocity 0 as note-offs, a pitch bend and controllers.
    running = mw.track([(0, b"\x90\x3c\x50"), (96, b"\x3c\x00"), (0, b"\x3e\x50"),
                        (96, b"\x3e\x00"), (0, b"\xe0\x00\x50"), (10, b"\x00\x40"),
                        (0, b"\xb0\x40\x7f"), (48, b"\x40\x00"), (0, b"\xd0\x30"),
                        (0, b"\xa0\x3c\x20")])
    out["running_status.mid"] = mw.song([running], division=96, fmt=0)
    # System exclusive (a GM reset, and one sent as an escaped packet) and text meta events.
    sysex = mw.track([(0, b"\xff\x03\x04Song"), (0, b"\xf0\x05\x7e\x7f\x09\x01\xf7"),
                      (0, b"\xf7\x03\xf0\x41\xf7")] + mw.absolute(melody))
    out["sysex.mid"] = mw.song([sysex], fmt=0)
    # SMPTE time: 25 frames a second, 40 ticks a frame (division 0xE728).
    smpte = mw.track(mw.absolute(melody, division=1000))
    out["smpte.mid"] = (b"MThd" + struct.pack(">IHHBB", 6, 0, 1, 0xE7, 40) + smpte)
    # Format 2: independent patterns.
    out["format2.mid"] = mw.song([mw.track(mw.absolute(melody)),
                                  mw.track(mw.absolute(note(0, 1, 48)))], fmt=2)
    # The same song inside a RIFF "RMID" file.
    inner = out["format0.mid"]
    data = b"data" + struct.pack("<I", len(inner)) + inner + b"\x00" * (len(inner) & 1)
    out["wrapped.rmi"] = b"RIFF" + struct.pack("<I", 4 + len(data)) + b"RMID" + data
    # A track cut in the middle of an event, and one whose length runs past the end.
    whole = mw.track(mw.absolute(melody))
    out["broken_track.mid"] = mw.song([whole[:-7]], fmt=0)
    long_track = b"MTrk" + struct.pack(">I", 10000) + whole[8:]
    out["track_past_end.mid"] = mw.song([long_track], fmt=0)
    return out


def main() -> int:
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print(f"{folder}/{name} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
