#!/usr/bin/env python3
"""Composes the game's music as MIDI and renders it to Ogg Vorbis with FluidSynth.

Six pieces: the menu's and five for the race's music list. Each is written from a key, a tempo, a
chord progression per section, a drum groove, a bass line, a comping part and a melody built from a
motif that is repeated, varied and answered. Everything comes from a fixed seed, so a re-run writes the
same MIDI files.

Needs (tool only, not the game's build): python3, fluidsynth, fluid-soundfont-gm, vorbis-tools, sox
    apt-get install fluidsynth fluid-soundfont-gm vorbis-tools sox
Run from the repository root:
    python3 tools/gen_music.py            # writes assets/audio/{menu,race}/music*.ogg and the win and lose stings
    python3 tools/gen_music.py --spectrograms   # also docs/audio/music_<piece>.png
    python3 tools/gen_music.py --midi-only DIR
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from midifile import Song  # noqa: E402

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
        "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}
# General MIDI percussion keys.
KICK, SNARE, CLAP, HAT, PEDAL, OPEN, CRASH, RIDE = 36, 38, 39, 42, 44, 46, 49, 51
TOM_LO, TOM_MID, TOM_HI, TAMB, SHAKER = 45, 47, 50, 54, 70


class Key:
    def __init__(self, tonic, mode):
        self.root = NOTE[tonic]
        self.steps = SCALES[mode]

    def degree(self, d, octave):
        """MIDI key of scale degree d (0-based, may run past 6 or below 0) in the given octave."""
        o, i = divmod(d, 7)
        return 12 * (octave + 1 + o) + self.root + self.steps[i]

    def chord(self, d, octave, size=3):
        return [self.degree(d + 2 * k, octave) for k in range(size)]

    def in_scale(self, pitch):
        return (pitch - self.root) % 12 in self.steps

    def nearest_scale(self, pitch, direction):
        while not self.in_scale(pitch):
            pitch += direction
        return pitch


# Drum grooves: per 16th step of one bar, the hits (key, velocity).
GROOVES = {
    "rock": {0: [(KICK, 110), (HAT, 80)], 2: [(HAT, 60)], 4: [(SNARE, 110), (HAT, 80)], 6: [(HAT, 60)],
             7: [(KICK, 90)], 8: [(KICK, 105), (HAT, 80)], 10: [(HAT, 60), (KICK, 85)],
             12: [(SNARE, 112), (HAT, 80)], 14: [(HAT, 60)]},
    "four": {0: [(KICK, 115)], 2: [(OPEN, 70)], 4: [(KICK, 110), (CLAP, 100)], 6: [(OPEN, 70)],
             8: [(KICK, 112)], 10: [(OPEN, 72)], 12: [(KICK, 110), (CLAP, 104)], 14: [(OPEN, 74)],
             1: [(HAT, 40)], 3: [(HAT, 45)], 5: [(HAT, 40)], 7: [(HAT, 45)], 9: [(HAT, 40)],
             11: [(HAT, 45)], 13: [(HAT, 40)], 15: [(HAT, 48)]},
    "funk": {0: [(KICK, 112), (HAT, 85)], 1: [(HAT, 45)], 2: [(HAT, 70)], 3: [(KICK, 80), (HAT, 45)],
             4: [(SNARE, 110), (HAT, 85)], 5: [(HAT, 45)], 6: [(KICK, 95), (HAT, 70)], 7: [(SNARE, 40)],
             8: [(HAT, 85)], 9: [(SNARE, 45), (HAT, 45)], 10: [(KICK, 100), (HAT, 70)], 11: [(HAT, 45)],
             12: [(SNARE, 112), (HAT, 85)], 13: [(HAT, 45)], 14: [(OPEN, 75)], 15: [(KICK, 70)]},
    "breaks": {0: [(KICK, 115), (RIDE, 70)], 2: [(RIDE, 55)], 4: [(SNARE, 115), (RIDE, 70)],
               6: [(RIDE, 55)], 7: [(SNARE, 50)], 10: [(KICK, 108), (RIDE, 70)], 11: [(KICK, 80)],
               12: [(SNARE, 115), (RIDE, 70)], 14: [(RIDE, 55)], 15: [(SNARE, 45)], 9: [(SHAKER, 50)],
               13: [(SHAKER, 50)], 1: [(SHAKER, 45)], 5: [(SHAKER, 45)]},
    "shuffle": {0: [(KICK, 108), (RIDE, 85)], 3: [(RIDE, 60)], 4: [(SNARE, 105), (RIDE, 85)],
                7: [(RIDE, 60)], 8: [(KICK, 100), (RIDE, 85)], 10: [(KICK, 80)], 11: [(RIDE, 60)],
                12: [(SNARE, 108), (RIDE, 85)], 15: [(RIDE, 60), (TAMB, 60)]},
    "lounge": {0: [(KICK, 95), (HAT, 60)], 2: [(HAT, 45)], 4: [(CLAP, 70), (HAT, 60)], 6: [(HAT, 45)],
               8: [(HAT, 60)], 9: [(KICK, 75)], 10: [(KICK, 85), (HAT, 45)], 12: [(CLAP, 72), (HAT, 60)],
               14: [(HAT, 45), (SHAKER, 40)], 15: [(SHAKER, 35)]},
}

# Bass rhythms: (16th step, length in 16ths, chord tone: 0 root, 1 third, 2 fifth, 7 octave, -1 under).
BASS = {
    "eighths": [(s, 2, 0) for s in range(0, 16, 2)],
    "drive": [(0, 3, 0), (3, 1, 0), (4, 2, 7), (6, 2, 0), (8, 3, 0), (11, 1, 2), (12, 2, 7), (14, 2, 2)],
    "octaves": [(s, 1, 0 if (s // 2) % 2 == 0 else 7) for s in range(0, 16, 2)],
    "funk": [(0, 2, 0), (3, 1, 7), (4, 1, 0), (6, 2, 2), (9, 1, 0), (10, 2, 7), (13, 1, 1), (14, 2, 2)],
    "walk": [(0, 4, 0), (4, 4, 1), (8, 4, 2), (12, 4, -1)],
    "roots": [(0, 6, 0), (6, 2, 2), (8, 6, 0), (14, 2, -1)],
}


def choose_motif(rng, style):
    """A two-bar rhythm: (start in 16ths, length in 16ths) pairs, denser for faster styles."""
    cells = {
        "busy": [[(0, 2), (2, 2)], [(0, 3), (3, 1)], [(0, 1), (1, 1), (2, 2)], [(0, 4)], [(0, 2), (2, 1), (3, 1)]],
        "calm": [[(0, 4)], [(0, 6), (6, 2)], [(0, 2), (2, 2)], [(0, 8)], [(0, 3), (3, 5)]],
    }[style]
    rhythm, t = [], 0
    while t < 28:
        cell = rng.choice(cells)
        for start, length in cell:
            if t + start < 28:
                rhythm.append((t + start, length))
        t += 4 * ((max(s + l for s, l in cell) + 3) // 4)
    if rng.random() < 0.6:
        rhythm = [n for n in rhythm if n[0] % 8 != 6 or rng.random() < 0.5]
    return rhythm


def melody_phrase(key, rng, motif, chords, octave, variation):
    """Pitches for four bars: the motif, the motif again moved to the chord, an answer, a cadence."""
    notes = []
    contour = [rng.choice([-2, -1, 1, 2, 0]) for _ in motif]
    for half in range(2):
        base_bar = 2 * half
        degree = 4 if half == 0 else 2
        for i, (start, length) in enumerate(motif):
            bar = base_bar + start // 16
            chord = chords[min(bar, len(chords) - 1)]
            strong = start % 4 == 0
            step = contour[i] + (variation if half == 1 else 0)
            if half == 1 and i >= len(motif) * 2 // 3:
                step = -abs(step)  # the answer falls towards home
            degree = max(-3, min(9, degree + step))
            pitch = key.degree(degree, octave)
            if strong:
                # Strong beats land on the chord: move to the nearest chord tone.
                tones = [t + 12 * o for t in chord for o in (-1, 0, 1, 2)]
                pitch = min(tones, key=lambda t: abs(t - pitch))
            beat = (base_bar * 16 + start) / 4
            notes.append((beat, length / 4, pitch))
    # The last note of the phrase holds on the tonic or fifth.
    if notes:
        b, _, p = notes[-1]
        home = key.degree(0 if variation >= 0 else 4, octave)
        notes[-1] = (b, max(1.0, 8 - (b % 8)), min((home, home + 12), key=lambda t: abs(t - p)))
    return notes


def compose(plan, rng):
    key = Key(plan["key"], plan["mode"])
    song = Song(plan["bpm"])
    swing = plan.get("swing", 0.0)
    drums = song.track("drums", channel=9, volume=100, reverb=30)
    bass = song.track("bass", channel=1, program=plan["bass"], volume=plan.get("bass_volume", 105), pan=64)
    comp = song.track("chords", channel=2, program=plan["comp"], volume=plan.get("comp_volume", 80), pan=44)
    lead = song.track("lead", channel=3, program=plan["lead"], volume=plan.get("lead_volume", 100), pan=80,
                      reverb=60)
    pad = song.track("pad", channel=4, program=plan["pad"], volume=plan.get("pad_volume", 60), pan=64, reverb=80)
    counter = song.track("counter", channel=5, program=plan.get("counter", plan["lead"]), volume=70, pan=30,
                         reverb=60)

    def at(bar, step):
        # Swung 16ths: every second 16th is late by `swing` of a 16th.
        return bar * 4 + step / 4 + (swing / 4 if step % 2 == 1 else 0)

    motifs = {name: choose_motif(rng, plan["rhythm"]) for name in plan["sections"]}
    bar = 0
    for section in plan["form"]:
        prog = plan["sections"][section]
        energy = plan["energy"][section]
        bars = plan["bars"][section]
        for b in range(bars):
            degree = prog[b % len(prog)]
            chord = key.chord(degree, plan["comp_octave"], 4 if plan.get("sevenths") else 3)
            root = key.degree(degree, plan["bass_octave"])
            last_bar_of_phrase = b % 4 == 3
            # Drums: the groove, thinner at low energy, a fill at the end of each four bars.
            if energy > 0:
                for step, hits in GROOVES[plan["groove"]].items():
                    if last_bar_of_phrase and step >= 12 and energy > 1:
                        continue
                    for drum, vel in hits:
                        if energy == 1 and drum in (HAT, OPEN, RIDE, SHAKER) and step % 4 != 0:
                            continue
                        drums.note(at(bar, step), 0.2, drum, vel * (0.8 + 0.1 * energy) + rng.randint(-6, 6))
                if last_bar_of_phrase and energy > 1:
                    for i, tom in enumerate([TOM_HI, TOM_HI, TOM_MID, TOM_LO]):
                        drums.note(at(bar, 12 + i), 0.2, tom if b % 8 == 7 else SNARE, 90 + 6 * i)
                if b == 0:
                    drums.note(at(bar, 0), 2, CRASH, 100)
            # Bass.
            if energy > 0:
                for step, length, tone in BASS[plan["bass_line"]]:
                    offsets = {0: 0, 1: key.degree(degree + 2, plan["bass_octave"]) - root,
                               2: key.degree(degree + 4, plan["bass_octave"]) - root, 7: 12,
                               -1: key.degree(degree - 1, plan["bass_octave"]) - root}
                    bass.note(at(bar, step), length / 4 * 0.9, root + offsets[tone], 96 + rng.randint(-8, 8))
            # Comping: each style's own way of playing the chord.
            style = plan["comp_style"]
            if style == "power":
                for step in (0, 3, 6, 8, 11, 14):
                    for p in (root + 24, root + 31, root + 36):
                        comp.note(at(bar, step), 0.6, p, 92)
            elif style == "stabs":
                for step in (2, 6, 10, 13):
                    for p in chord:
                        comp.note(at(bar, step), 0.2, p, 88)
            elif style == "arp":
                tones = chord + [chord[0] + 12]
                for step in range(16):
                    comp.note(at(bar, step), 0.22, tones[(step * 3 + b) % len(tones)] + 12, 70 + (step % 4 == 0) * 20)
            elif style == "block":
                for p in chord:
                    comp.note(at(bar, 0), 1.5, p, 80)
                    comp.note(at(bar, 6), 1.0, p, 70)
                    comp.note(at(bar, 10), 1.5, p, 74)
            elif style == "organ":
                for step in (2, 6, 10, 14):
                    for p in chord:
                        comp.note(at(bar, step), 0.45, p, 84)
            # Pad: the chord held under everything.
            if energy >= 1:
                for p in key.chord(degree, plan["comp_octave"] - (0 if energy < 3 else 1), 3):
                    pad.note(bar * 4, 4, p + 12, 58 + 6 * energy)
            bar += 1
        # Melody, four bars a phrase, over the sections that carry it.
        if plan["melody"][section]:
            start_bar = bar - bars
            for phrase in range(bars // 4):
                chords = [key.chord(prog[(phrase * 4 + i) % len(prog)], 4) for i in range(4)]
                variation = [0, 1, 0, -1][phrase % 4]
                for beat, length, pitch in melody_phrase(key, rng, motifs[section], chords,
                                                         plan["lead_octave"], variation):
                    t = (start_bar + phrase * 4) * 4 + beat
                    lead.note(t, length * 0.92, pitch, 100 + rng.randint(-10, 6))
                    if plan["melody"][section] > 1 and length >= 0.5:
                        # A second voice a third below on the longer notes.
                        below = key.nearest_scale(pitch - 4, -1)
                        counter.note(t, length * 0.92, below, 72)
    # The final chord rings out.
    last = key.chord(0, plan["comp_octave"], 3)
    for p in last:
        pad.note(bar * 4, 4, p + 12, 70)
        comp.note(bar * 4, 3, p, 80)
    bass.note(bar * 4, 3, key.degree(0, plan["bass_octave"]), 100)
    drums.note(bar * 4, 3, CRASH, 100)
    drums.note(bar * 4, 1, KICK, 110)
    song.seconds = (bar * 4 + 4) * 60 / plan["bpm"]
    return song


PIECES = [
    {"name": "menu", "key": "F", "mode": "major", "bpm": 92, "swing": 0.25, "groove": "lounge",
     "bass": 33, "bass_line": "roots", "bass_octave": 2, "comp": 4, "comp_style": "block", "comp_octave": 4,
     "sevenths": True, "lead": 11, "lead_octave": 5, "pad": 89, "counter": 73, "rhythm": "calm",
     "sections": {"intro": [0, 5], "A": [0, 5, 3, 4], "B": [1, 4, 0, 3], "outro": [3, 4]},
     "form": ["intro", "A", "B", "A", "B", "outro"],
     "bars": {"intro": 4, "A": 8, "B": 8, "outro": 4},
     "energy": {"intro": 1, "A": 2, "B": 2, "outro": 1},
     "melody": {"intro": 0, "A": 1, "B": 2, "outro": 0}},
    {"name": "race_1", "key": "E", "mode": "minor", "bpm": 142, "groove": "rock",
     "bass": 34, "bass_line": "eighths", "bass_octave": 1, "comp": 30, "comp_style": "power", "comp_octave": 3,
     "lead": 29, "lead_octave": 5, "pad": 48, "rhythm": "busy", "comp_volume": 70,
     "sections": {"intro": [0, 0, 5, 6], "A": [0, 5, 2, 6], "B": [3, 0, 6, 4], "C": [5, 6, 0, 0]},
     "form": ["intro", "A", "B", "A", "C", "B", "A", "C"],
     "bars": {"intro": 4, "A": 8, "B": 8, "C": 8},
     "energy": {"intro": 2, "A": 3, "B": 3, "C": 2},
     "melody": {"intro": 0, "A": 1, "B": 2, "C": 1}},
    {"name": "race_2", "key": "A", "mode": "minor", "bpm": 128, "groove": "four",
     "bass": 38, "bass_line": "octaves", "bass_octave": 1, "comp": 81, "comp_style": "arp", "comp_octave": 4,
     "lead": 80, "lead_octave": 5, "pad": 90, "rhythm": "busy", "comp_volume": 62,
     "sections": {"intro": [0, 5], "A": [0, 5, 2, 6], "B": [5, 6, 0, 4], "break": [3, 4]},
     "form": ["intro", "A", "B", "break", "A", "B", "A"],
     "bars": {"intro": 8, "A": 8, "B": 8, "break": 4},
     "energy": {"intro": 1, "A": 3, "B": 3, "break": 1},
     "melody": {"intro": 0, "A": 1, "B": 2, "break": 0}},
    {"name": "race_3", "key": "D", "mode": "dorian", "bpm": 112, "swing": 0.15, "groove": "funk",
     "bass": 36, "bass_line": "funk", "bass_octave": 1, "comp": 27, "comp_style": "stabs", "comp_octave": 4,
     "sevenths": True, "lead": 61, "lead_octave": 5, "pad": 16, "counter": 65, "rhythm": "busy",
     "pad_volume": 45,
     "sections": {"intro": [0, 3], "A": [0, 3, 0, 3], "B": [6, 2, 3, 4], "C": [4, 3, 2, 0]},
     "form": ["intro", "A", "B", "A", "C", "A"],
     "bars": {"intro": 4, "A": 8, "B": 8, "C": 8},
     "energy": {"intro": 2, "A": 3, "B": 3, "C": 2},
     "melody": {"intro": 0, "A": 2, "B": 1, "C": 2}},
    {"name": "race_4", "key": "C", "mode": "minor", "bpm": 172, "groove": "breaks",
     "bass": 39, "bass_line": "roots", "bass_octave": 1, "comp": 50, "comp_style": "block", "comp_octave": 4,
     "lead": 85, "lead_octave": 5, "pad": 95, "counter": 49, "rhythm": "calm",
     "sections": {"intro": [0, 5, 3, 4], "A": [0, 5, 3, 4], "B": [5, 6, 0, 0], "C": [3, 4, 5, 4]},
     "form": ["intro", "A", "B", "C", "A", "B", "C", "A", "B"],
     "bars": {"intro": 8, "A": 8, "B": 8, "C": 8},
     "energy": {"intro": 1, "A": 3, "B": 3, "C": 2},
     "melody": {"intro": 0, "A": 1, "B": 2, "C": 1}},
    {"name": "race_5", "key": "G", "mode": "mixolydian", "bpm": 150, "swing": 0.33, "groove": "shuffle",
     "bass": 32, "bass_line": "walk", "bass_octave": 2, "comp": 17, "comp_style": "organ", "comp_octave": 4,
     "lead": 26, "lead_octave": 5, "pad": 61, "counter": 66, "rhythm": "busy", "pad_volume": 50,
     "sections": {"intro": [0, 3], "A": [0, 0, 3, 0], "B": [4, 3, 0, 4], "C": [6, 3, 0, 0]},
     "form": ["intro", "A", "B", "A", "C", "B", "A", "C"],
     "bars": {"intro": 4, "A": 8, "B": 8, "C": 8},
     "energy": {"intro": 2, "A": 3, "B": 3, "C": 2},
     "melody": {"intro": 0, "A": 1, "B": 2, "C": 1}},
]


# Where each piece goes under assets/audio: the menu's music and the race's music list.
OUTPUT = {"menu": "menu/music.ogg", "race_1": "race/music_1.ogg", "race_2": "race/music_2.ogg",
          "race_3": "race/music_3.ogg", "race_4": "race/music_4.ogg", "race_5": "race/music_5.ogg"}


def stings():
    """The race's end: a brass fanfare for a win, a falling trombone for a loss."""
    win = Song(120)
    brass = win.track("brass", channel=0, program=61, volume=110, reverb=70)
    trumpet = win.track("trumpet", channel=1, program=56, volume=105, reverb=70)
    drums = win.track("drums", channel=9, volume=100)
    for beat, length, chord in ((0, 0.5, [60, 64, 67]), (0.5, 0.5, [60, 64, 67]), (1, 0.5, [65, 69, 72]),
                                (1.5, 3, [67, 72, 76])):
        for p in chord:
            brass.note(beat, length * 0.95, p, 105)
    for beat, length, p in ((0, 0.33, 72), (0.33, 0.33, 76), (0.66, 0.34, 79), (1, 0.5, 81), (1.5, 3, 84)):
        trumpet.note(beat, length * 0.95, p, 112)
    drums.note(1.5, 2, 49, 110)
    drums.note(1.5, 0.5, 36, 115)
    win.seconds = 3.5
    lose = Song(90)
    trombone = lose.track("trombone", channel=0, program=57, volume=110, reverb=60)
    tuba = lose.track("tuba", channel=1, program=58, volume=90, reverb=60)
    for i, p in enumerate((55, 54, 53)):
        trombone.note(i * 0.75, 0.7, p, 100)
        tuba.note(i * 0.75, 0.7, p - 12, 90)
    trombone.note(2.25, 2.2, 52, 104)
    tuba.note(2.25, 2.2, 40, 96)
    # The last note sags with the slide: a pitch bend down over its length.
    for k in range(12):
        trombone.events.append((int((2.5 + k * 0.15) * 480), 1, bytes([0xE0, 0, 64 - 2 * k])))
    lose.seconds = 3.6
    return [("win", win), ("lose", lose)]


def render(mid, ogg, seconds, mono=False):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", "44100", "-F", wav, SOUND_FONT, mid],
                       check=True, stdout=subprocess.DEVNULL)
        # Trim the tail to the piece and a short ring-out, and fade that out.
        trimmed = os.path.join(tmp, "trim.wav")
        subprocess.run(["sox", wav, trimmed, "trim", "0", "%.2f" % (seconds + 1.5), "fade", "0.05",
                        "%.2f" % (seconds + 1.5), "1.5", "norm", "-1"], check=True)
        os.makedirs(os.path.dirname(ogg), exist_ok=True)
        # A serial number from the name keeps a re-run's file the same byte for byte.
        serial = ["--serial", str(zlib.crc32(os.path.basename(ogg).encode()) & 0x7FFFFFFF)]
        if mono:
            # A short sting: mono at the effects' quality.
            subprocess.run(["oggenc", "-Q", "-q", "2", "--downmix", "--resample", "22050"] + serial + ["-o", ogg, trimmed],
                           check=True)
        else:
            subprocess.run(["oggenc", "-Q", "-q", "0"] + serial + ["-o", ogg, trimmed], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--midi-only", metavar="DIR", help="write the MIDI files there and render nothing")
    parser.add_argument("--spectrograms", action="store_true", help="also draw docs/audio/<piece>.png")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    audio = os.path.join(root, "assets", "audio")
    midi_dir = args.midi_only or tempfile.mkdtemp()
    os.makedirs(midi_dir, exist_ok=True)
    pieces = [(plan["name"], compose(plan, random.Random(1000 + i)), OUTPUT[plan["name"]], False)
              for i, plan in enumerate(PIECES)]
    pieces += [(name, song, "sfx/%s.ogg" % name, True) for name, song in stings()]
    for name, song, out, mono in pieces:
        mid = os.path.join(midi_dir, name + ".mid")
        song.write(mid)
        print("%s: %.1f s -> %s" % (name, song.seconds, out))
        if not args.midi_only:
            render(mid, os.path.join(audio, out), song.seconds, mono)
        if args.spectrograms and not args.midi_only:
            docs = os.path.join(root, "docs", "audio")
            os.makedirs(docs, exist_ok=True)
            subprocess.run(["sox", os.path.join(audio, out), "-n", "remix", "-", "rate", "16k", "spectrogram",
                            "-x", "900", "-y", "257", "-z", "80", "-t", "%s (%s)" % (name, out),
                            "-o", os.path.join(docs, "music_%s.png" % name)], check=True)


if __name__ == "__main__":
    main()
