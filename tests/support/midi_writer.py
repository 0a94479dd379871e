"""Standard MIDI Files for tests and benchmarks, built event by event (no dependencies)."""
import struct


def varlen(value):
    """A MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(events):
    """One MTrk chunk from (delta ticks, event bytes) pairs; End of Track is added."""
    body = b"".join(varlen(delta) + data for delta, data in events) + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def song(tracks, division=480, fmt=1):
    """A whole file from MTrk chunks made by track() (or raw bytes)."""
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


def absolute(timed, division=480):
    """(time in beats, event bytes) pairs, in any order, to track() pairs."""
    out, last = [], 0
    for beat, data in sorted(timed, key=lambda e: e[0]):
        tick = round(beat * division)
        out.append((tick - last, data))
        last = tick
    return out
