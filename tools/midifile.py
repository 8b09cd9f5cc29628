"""A small Standard MIDI File writer (format 1): tracks of notes, program changes and a tempo map.

Times are in beats (quarter notes); the file uses 480 ticks a beat.
"""

import struct

TICKS_PER_BEAT = 480


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel=0, program=None, volume=100, pan=64, reverb=40):
        self.name = name
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        self._meta(0, 0x03, name.encode("ascii"))
        self.control(0, 7, volume)
        self.control(0, 10, pan)
        self.control(0, 91, reverb)
        if program is not None:
            self.events.append((0, 1, bytes([0xC0 | channel, program])))

    def _meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + _varlen(len(data)) + data))

    def control(self, beat, number, value):
        tick = int(round(beat * TICKS_PER_BEAT))
        self.events.append((tick, 1, bytes([0xB0 | self.channel, number, max(0, min(127, value))])))

    def note(self, beat, length, pitch, velocity=96):
        """A note from `beat` lasting `length` beats; pitch is the MIDI key number."""
        if not 0 <= pitch <= 127:
            return
        on = int(round(beat * TICKS_PER_BEAT))
        off = max(on + 1, int(round((beat + length) * TICKS_PER_BEAT)))
        vel = max(1, min(127, int(velocity)))
        # Note-offs sort before note-ons at the same tick so that repeated notes restrike.
        self.events.append((on, 3, bytes([0x90 | self.channel, pitch, vel])))
        self.events.append((off, 2, bytes([0x80 | self.channel, pitch, 0])))

    def encode(self):
        body = bytearray()
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += _varlen(tick - last) + data
            last = tick
        body += _varlen(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


class Song:
    def __init__(self, bpm, beats_per_bar=4):
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.tracks = []

    def track(self, *args, **kwargs):
        t = Track(*args, **kwargs)
        self.tracks.append(t)
        return t

    def encode(self):
        tempo = Track("tempo")
        tempo.events = []
        tempo._meta(0, 0x51, struct.pack(">I", int(round(60_000_000 / self.bpm)))[1:])
        tempo._meta(0, 0x58, bytes([self.beats_per_bar, 2, 24, 8]))
        tracks = [tempo] + self.tracks
        head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS_PER_BEAT)
        return head + b"".join(t.encode() for t in tracks)

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.encode())
