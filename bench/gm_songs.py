"""Three General MIDI songs made for loudness measurements: a piano, a full band and a drum
kit, as a sequencer writes them (channel volumes left at the General MIDI default, notes
forte), each eight seconds long. And organ chords that sound from the first frame to the last,
for measuring the silence where a song joins another track."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import midi_writer as mw  # noqa: E402


def note(beat, length, channel, key, velocity):
    return [(beat, bytes([0x90 | channel, key, velocity])),
            (beat + length, bytes([0x80 | channel, key, 0]))]


def program(channel, number):
    return (0, bytes([0xC0 | channel, number]))


def controller(channel, cc, value):
    return (0, bytes([0xB0 | channel, cc, value]))


CHORDS = [(48, 52, 55, 60, 64), (45, 52, 57, 60, 64), (41, 48, 53, 57, 60), (43, 50, 55, 59, 62)]


def piano():
    ev = [program(0, 0)]
    for bar in range(4):
        for beat in range(4):
            at = bar * 4 + beat
            for key in CHORDS[bar]:
                ev += note(at, 0.9, 0, key + 12 * (beat == 3), 100)
    return mw.song([mw.track(mw.absolute(ev))])


def drums(ev=None, bars=4):
    ev = ev if ev is not None else []
    for bar in range(bars):
        for eighth in range(8):
            at = bar * 4 + eighth / 2
            ev += note(at, 0.2, 9, 42, 90)                 # closed hi-hat
            if eighth % 4 == 0:
                ev += note(at, 0.3, 9, 36, 110)            # kick
            if eighth % 4 == 2:
                ev += note(at, 0.3, 9, 38, 110)            # snare
        ev += note(bar * 4, 2, 9, 49, 110)                 # crash
    return ev


def band():
    ev = [program(0, 0), program(1, 33), program(2, 48), program(3, 61), program(4, 81)]
    for bar in range(4):
        chord = CHORDS[bar]
        for beat in range(4):
            at = bar * 4 + beat
            for key in chord:
                ev += note(at, 0.9, 0, key + 12, 90)       # piano
            ev += note(at, 0.9, 1, chord[0] - 12, 100)     # bass
        for key in chord[1:]:
            ev += note(bar * 4, 4, 2, key, 90)             # strings
        ev += note(bar * 4 + 2, 2, 3, chord[2] + 12, 100)  # brass
        for i in range(8):
            ev += note(bar * 4 + i / 2, 0.45, 4, chord[i % 5] + 24, 100)  # lead
    ev = drums(ev)
    return mw.song([mw.track(mw.absolute(ev))])


def drum_kit():
    return mw.song([mw.track(mw.absolute(drums()))])


SONGS = {"piano": piano, "band": band, "drums": drum_kit}


def organ(chord, beats=6):
    """An organ chord struck at the first tick and released at the song's last (three seconds
    at the default tempo): nothing of the song is silent, so a silence heard is the join's."""
    ev = [program(0, 19)]
    for key in chord:
        ev += note(0, beats, 0, key, 110)
    return mw.song([mw.track(mw.absolute(ev))])


def write_organ(folder, name="organ", chord=(60, 64, 67)):
    """Writes <name>.mid, an organ chord (organ()), into folder; returns its path."""
    path = os.path.join(folder, name + ".mid")
    with open(path, "wb") as f:
        f.write(organ(chord))
    return path


def write_all(folder):
    """Writes piano.mid, band.mid and drums.mid into folder; returns their paths."""
    paths = []
    for name, make in SONGS.items():
        path = os.path.join(folder, name + ".mid")
        with open(path, "wb") as f:
            f.write(make())
        paths.append(path)
    return paths


if __name__ == "__main__":
    print("\n".join(write_all(sys.argv[1] if len(sys.argv) > 1 else ".")))
