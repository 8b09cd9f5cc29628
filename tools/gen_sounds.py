#!/usr/bin/python3
"""Synthesises the game's sound effects and engine loops and writes them as Ogg Vorbis.

Engine sounds come from a model of a four-stroke combustion engine: each cylinder fires once every two
crank revolutions, each firing is a pressure pulse (stronger under load) that runs down an exhaust pipe
with its own resonances and a muffler; intake roar is noise shaped by the firing rhythm, and valve train
ticks ride on top. For every engine class the tool records loops at several rpm, on load and off load,
each an exact number of engine cycles long so it loops without a seam; the game crossfades them by rpm
and load. The other effects are built the same way from physical sketches (tyre squeal, impacts, nitro,
gear change, horn, siren, rotor, rain, clicks, beeps).

Needs (tool only): python3-numpy, vorbis-tools (oggenc); sox for the spectrograms.
    apt-get install python3-numpy vorbis-tools sox
Run from the repository root:
    python3 tools/gen_sounds.py               # writes assets/audio/{engine,sfx}/*.ogg
    python3 tools/gen_sounds.py --spectrograms  # also docs/audio/*.png
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soundlib import ENGINE_CLASSES, ENGINE_LOOP_RPM  # noqa: E402

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Engine classes: cylinders, the crank angles (of 720) at which each cylinder fires and the bank it
# exhausts into, the exhaust resonances (Hz, gain, width) of each bank, the muffler's corner, how much
# intake and mechanical noise there is, and the rpm at which the loops are recorded.
ENGINES = {
    "compact": {"fires": [(0, 0), (180, 0), (360, 0), (540, 0)],
                "banks": [[(180, 1.0, 60), (520, 0.6, 120), (1400, 0.35, 300)]],
                "muffler": 2400, "intake": 0.35, "mech": 0.06, "spread": 0.08, "seed": 11},
    "sport": {"fires": [(0, 0), (120, 0), (240, 0), (360, 0), (480, 0), (600, 0)],
              "banks": [[(240, 1.0, 70), (700, 0.8, 150), (1900, 0.45, 400)]],
              "muffler": 3600, "intake": 0.45, "mech": 0.05, "spread": 0.05, "seed": 12},
    "muscle": {"fires": [(0, 0), (90, 1), (270, 0), (360, 1), (450, 1), (540, 0), (630, 1), (180, 0)],
               "banks": [[(110, 1.0, 40), (330, 0.7, 80), (900, 0.3, 200)],
                         [(125, 1.0, 45), (360, 0.6, 90), (980, 0.3, 220)]],
               "muffler": 1800, "intake": 0.3, "mech": 0.04, "spread": 0.12, "seed": 13},
}
assert sorted(ENGINES) == sorted(ENGINE_CLASSES)


def response(freqs, peaks, corner):
    """Magnitude response of an exhaust: resonance peaks over a muffler's low-pass."""
    h = np.zeros_like(freqs)
    for f0, gain, width in peaks:
        h += gain / (1 + ((freqs - f0) / width) ** 2)
    h += 0.15 / (1 + (freqs / 400) ** 2)
    # The pulses push only one way: the open pipe passes no steady flow (no DC).
    return h / (1 + (freqs / corner) ** 4) * freqs ** 2 / (freqs ** 2 + 40 ** 2)


def circular_filter(signal, magnitude_fn):
    spectrum = np.fft.rfft(signal)
    freqs = np.fft.rfftfreq(len(signal), 1 / RATE)
    return np.fft.irfft(spectrum * magnitude_fn(freqs), len(signal))


def linear_filter(signal, magnitude_fn, taps=2048):
    """The same shaping as a linear-phase FIR, for sounds that do not loop."""
    freqs = np.fft.rfftfreq(taps, 1 / RATE)
    kernel = np.fft.irfft(magnitude_fn(freqs), taps)
    kernel = np.roll(kernel, taps // 2) * np.hanning(taps)
    return np.convolve(signal, kernel, mode="full")[taps // 2: taps // 2 + len(signal)]


def pulse(length, decay):
    t = np.arange(length) / RATE
    return (1 - np.exp(-t / 0.0004)) * np.exp(-t / decay)


def engine(cls, rpm_curve, load_curve, rng, loop):
    """An engine at the rpm and load given per sample (arrays of one length)."""
    n = len(rpm_curve)
    cycle_phase = np.cumsum(rpm_curve / 60 / 2 / RATE)  # engine cycles (two revolutions) so far
    banks = [np.zeros(n) for _ in cls["banks"]]
    envelope = np.zeros(n)
    shape = pulse(int(0.012 * RATE), 0.0025)
    strength = 1 + cls["spread"] * rng.standard_normal(len(cls["fires"]))
    # A loop holds a whole number of cycles: every firing lands once, the wrap-around included.
    total_cycles = int(round(cycle_phase[-1])) if loop else int(np.ceil(cycle_phase[-1]))
    for k in range(total_cycles):
        for j, (angle, bank) in enumerate(cls["fires"]):
            at = int(np.searchsorted(cycle_phase, k + angle / 720))
            if at >= n:
                if not loop:
                    continue
                at %= n
            amp = strength[j] * (0.35 + 0.65 * load_curve[at]) * (0.9 + 0.1 * rng.standard_normal())
            end = at + len(shape)
            idx = np.arange(at, end) % n if loop else np.arange(at, min(end, n))
            banks[bank][idx] += amp * shape[: len(idx)]
            envelope[idx] += shape[: len(idx)] * (0.2 + load_curve[at])
    out = np.zeros(n)
    flt = circular_filter if loop else linear_filter
    for b, peaks in zip(banks, cls["banks"]):
        # Higher rpm makes the gas hotter and faster: the pipe's resonances rise a little.
        scale = 0.85 + 0.3 * float(np.mean(rpm_curve)) / 7000
        shifted = [(f * scale, g, w * scale) for f, g, w in peaks]
        out += flt(b, lambda f: response(f, shifted, cls["muffler"] * (0.7 + 0.3 * float(np.mean(load_curve)))))
    # Intake roar: noise breathing with the firing, louder and brighter under load.
    roar = rng.standard_normal(n) * (0.3 + envelope)
    roar = flt(roar, lambda f: 1 / (1 + ((f - 1200) / 700) ** 2))
    out += 0.5 * cls["intake"] * roar * (0.3 + load_curve) * (0.4 + rpm_curve / 7000)
    # Valve train: small ticks at the cam rate, a high metallic noise.
    ticks = rng.standard_normal(n) * np.maximum(0, np.sin(2 * np.pi * cycle_phase * len(cls["fires"]))) ** 8
    out += cls["mech"] * flt(ticks, lambda f: np.clip((f - 2500) / 2000, 0, 1))
    return out


def normalise(x, peak=0.8):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def fade(x, attack=0.005, release=0.02):
    a, r = int(attack * RATE), int(release * RATE)
    env = np.ones(len(x))
    if a:
        env[:a] = np.linspace(0, 1, a)
    if r:
        env[-r:] = np.linspace(1, 0, r)
    return x * env


def write_ogg(path, samples, quality=2):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        data = (np.clip(samples, -1, 1) * 32767).astype("<i2")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())
        # A serial number from the name keeps a re-run's file the same byte for byte.
        serial = str(zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", serial, "-o", path, wav], check=True)


def engine_loops(out_dir):
    written = []
    for name, cls in ENGINES.items():
        for rpm in ENGINE_LOOP_RPM:
            for load_name, load in (("on", 1.0), ("off", 0.15)):
                rng = np.random.default_rng(cls["seed"] * 100 + rpm // 100 + (0 if load > 0.5 else 7))
                # An exact number of engine cycles, about a second long.
                cycles = max(1, round(rpm / 120))
                n = int(round(cycles / (rpm / 120) * RATE))
                exact_rpm = cycles * 120 * RATE / n
                x = engine(cls, np.full(n, exact_rpm), np.full(n, load), rng, loop=True)
                path = os.path.join(out_dir, "engine", "%s_%d_%s.ogg" % (name, rpm, load_name))
                write_ogg(path, normalise(x, 0.7 if load > 0.5 else 0.45), quality=3)
                written.append(path)
    return written


def tone(freq, seconds, harmonics=(1.0,), phase_curve=None):
    t = np.arange(int(seconds * RATE)) / RATE
    phase = np.cumsum(np.full(len(t), freq) / RATE) if phase_curve is None else phase_curve
    return sum(a * np.sin(2 * np.pi * (k + 1) * phase) for k, a in enumerate(harmonics))


def effects(out_dir):
    rng = np.random.default_rng(7)
    sounds = {}
    n = RATE

    # Tyre squeal (loop, 1.5 s): a rubber-on-asphalt stick-slip whine that wobbles, over scrubbing noise.
    n = int(1.5 * RATE)
    t = np.arange(n) / RATE
    wobble = 1 + 0.04 * np.sin(2 * np.pi * 4 / 1.5 * t) + 0.02 * np.sin(2 * np.pi * 10 / 1.5 * t)
    base = 1000 / 1.5 * round(1.5 * 1000 / 1.5) / 1000 * 1.5  # whole cycles in the loop
    phase = np.cumsum(base * wobble / RATE)
    phase *= round(phase[-1]) / phase[-1]
    squeal = tone(0, 1.5, (1.0, 0.45, 0.25, 0.12), phase)
    scrub = circular_filter(rng.standard_normal(n), lambda f: 1 / (1 + ((f - 2500) / 1500) ** 2))
    sounds["tyre_squeal"] = normalise(squeal * (0.7 + 0.3 * np.sin(2 * np.pi * 3 / 1.5 * t) ** 2) + 0.5 * scrub)

    # Tyres rolling (loop, 2 s): road rumble.
    n = 2 * RATE
    sounds["tyre_roll"] = normalise(circular_filter(rng.standard_normal(n), lambda f: 1 / (1 + (f / 180) ** 2)
                                                    + 0.2 / (1 + ((f - 700) / 300) ** 2)), 0.6)

    # Impacts: a body's thump, a crunch of sheet metal and a few ringing panels; light and heavy.
    for name, seconds, weight in (("impact_light", 0.5, 0.4), ("impact_heavy", 1.4, 1.0)):
        n = int(seconds * RATE)
        t = np.arange(n) / RATE
        thump = np.sin(2 * np.pi * np.cumsum(90 * np.exp(-t / 0.15) + 35) / RATE) * np.exp(-t / (0.08 + 0.1 * weight))
        crunch = linear_filter(rng.standard_normal(n), lambda f: 1 / (1 + ((f - 1800) / 1600) ** 2))
        crunch *= np.exp(-t / (0.03 + 0.12 * weight)) * (1 + 0.6 * (rng.random(n) < 0.02 * weight))
        ring = sum(np.sin(2 * np.pi * f * t + rng.random() * 6) * np.exp(-t / d)
                   for f, d in ((527, 0.3), (811, 0.22), (1293, 0.18), (2210, 0.1)))
        debris = np.zeros(n)
        if weight > 0.5:
            for _ in range(14):
                at = int(rng.uniform(0.08, 0.9) * RATE)
                length = int(0.03 * RATE)
                f = rng.uniform(2500, 5000)
                debris[at:at + length] += np.sin(2 * np.pi * f * np.arange(length) / RATE) * np.exp(
                    -np.arange(length) / (0.006 * RATE)) * rng.uniform(0.2, 0.5)
        sounds[name] = normalise(fade(1.2 * thump + crunch + 0.15 * weight * ring + debris, 0.001, 0.05))

    # Nitro (loop, 2 s): gas rushing through a nozzle with a burning roar under it.
    n = 2 * RATE
    hiss = circular_filter(rng.standard_normal(n), lambda f: np.clip(f / 3000, 0, 1) / (1 + (f / 7000) ** 2))
    roar = circular_filter(rng.standard_normal(n), lambda f: 1 / (1 + ((f - 250) / 150) ** 2))
    flutter = 1 + 0.25 * np.sin(2 * np.pi * 23 * np.arange(n) / RATE)
    sounds["nitro"] = normalise(hiss + 0.8 * roar * flutter, 0.7)

    # Gear change (0.35 s): the clutch's clunk, the dog teeth's click and a blow-off hiss.
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    clunk = np.sin(2 * np.pi * 140 * t) * np.exp(-t / 0.03)
    click = linear_filter(rng.standard_normal(n), lambda f: np.clip((f - 1500) / 1500, 0, 1)) * np.exp(-t / 0.006)
    blow = linear_filter(rng.standard_normal(n), lambda f: 1 / (1 + ((f - 4000) / 2500) ** 2))
    blow *= np.clip((t - 0.05) / 0.03, 0, 1) * np.exp(-np.clip(t - 0.08, 0, None) / 0.08)
    sounds["gear_change"] = normalise(fade(clunk + 0.6 * click + 0.5 * blow, 0.001, 0.03))

    # Horn (1 s): two reed tones a major third apart through a flared horn.
    n = RATE
    t = np.arange(n) / RATE
    raw = sum(np.sign(np.sin(2 * np.pi * f * t)) * 0.5 + 0.5 * np.sin(2 * np.pi * f * t) for f in (415, 520))
    horn = linear_filter(raw, lambda f: 1 / (1 + ((f - 1500) / 900) ** 2) + 0.3 / (1 + ((f - 3000) / 600) ** 2))
    sounds["horn"] = normalise(fade(horn, 0.02, 0.08), 0.7)

    # Siren (loop, 4 s): a wail rising and falling between 650 and 1500 Hz.
    n = 4 * RATE
    t = np.arange(n) / RATE
    freq = 650 + 850 * (0.5 - 0.5 * np.cos(2 * np.pi * t / 4))
    phase = np.cumsum(freq / RATE)
    phase *= round(phase[-1]) / phase[-1]
    sounds["siren"] = normalise(np.tanh(2.5 * np.sin(2 * np.pi * phase)) + 0.2 * np.sin(4 * np.pi * phase), 0.6)

    # Helicopter rotor (loop, 1 s): four blades at 5 turns a second slap the air, a tail rotor buzzes
    # and the turbine whines.
    n = RATE
    t = np.arange(n) / RATE
    slap = np.zeros(n)
    shape = pulse(int(0.03 * RATE), 0.008)
    for k in range(20):
        at = int(k * n / 20)
        idx = np.arange(at, at + len(shape)) % n
        slap[idx] += shape * (1 + 0.15 * (k % 4 == 0))
    body = circular_filter(slap * (1 + 0.3 * rng.standard_normal(n)), lambda f: 1 / (1 + ((f - 120) / 100) ** 2))
    tail = circular_filter(rng.standard_normal(n) * (0.5 + 0.5 * np.sin(2 * np.pi * 90 * t)) ** 2,
                           lambda f: 1 / (1 + ((f - 600) / 300) ** 2))
    whine = 0.08 * np.sin(2 * np.pi * 3400 * t) + 0.05 * np.sin(2 * np.pi * 5100 * t)
    sounds["helicopter"] = normalise(body + 0.25 * tail + whine, 0.75)

    # Rain (loop, 4 s): a hiss of many far drops and the clicks of near ones.
    n = 4 * RATE
    bed = circular_filter(rng.standard_normal(n), lambda f: 1 / np.sqrt(1 + (f / 500) ** 2) / (1 + (f / 8000) ** 2))
    drops = np.zeros(n)
    for _ in range(900):
        at = rng.integers(n)
        length = int(0.004 * RATE)
        f = rng.uniform(1500, 6000)
        idx = np.arange(at, at + length) % n
        drops[idx] += np.sin(2 * np.pi * f * np.arange(length) / RATE) * np.exp(-np.arange(length) / 20) * rng.uniform(0.1, 1)
    sounds["rain"] = normalise(bed + 0.7 * drops, 0.5)

    # Interface click (40 ms).
    n = int(0.04 * RATE)
    t = np.arange(n) / RATE
    sounds["ui_click"] = normalise(fade(np.sin(2 * np.pi * 2200 * t) * np.exp(-t / 0.006)
                                        + 0.3 * rng.standard_normal(n) * np.exp(-t / 0.002), 0.0005, 0.01), 0.6)

    # Count-down beeps: three short ones and a long, higher one for the start.
    for name, f, seconds in (("countdown_beep", 880, 0.22), ("countdown_go", 1320, 0.7)):
        n = int(seconds * RATE)
        t = np.arange(n) / RATE
        b = tone(f, seconds, (1.0, 0.3, 0.15, 0.08))
        sounds[name] = normalise(fade(b, 0.004, min(0.1, seconds / 2)), 0.6)

    # Engine start (1.6 s): the starter turns the engine over, it catches, flares and settles to idle.
    n = int(1.6 * RATE)
    t = np.arange(n) / RATE
    rpm = np.where(t < 0.6, 250 + 50 * np.sin(2 * np.pi * 6 * t), 900 + 1400 * np.exp(-(t - 0.75) ** 2 / 0.02))
    rpm = np.where((t >= 0.6) & (t < 0.75), 250 + (t - 0.6) / 0.15 * 2000, rpm)
    load = np.where(t < 0.6, 0.1, 0.6)
    run = engine(ENGINES["compact"], rpm, load, np.random.default_rng(5), loop=False)
    run *= np.clip((t - 0.55) / 0.05, 0, 1)
    starter = (0.5 + 0.5 * np.sin(2 * np.pi * 12 * t)) * np.sin(2 * np.pi * 190 * t) * (t < 0.7)
    sounds["engine_start"] = normalise(fade(normalise(run) + 0.3 * starter, 0.01, 0.1))

    written = []
    for name, x in sounds.items():
        path = os.path.join(out_dir, "sfx", name + ".ogg")
        write_ogg(path, x)
        written.append(path)
    return written


def spectrograms(paths, doc_dir, title_prefix="", top_hz=None):
    os.makedirs(doc_dir, exist_ok=True)
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0]
        band = ["rate", str(2 * top_hz)] if top_hz else []
        subprocess.run(["sox", path, "-n", "remix", "-"] + band + ["spectrogram", "-x", "640", "-y", "257", "-z", "90",
                        "-t", title_prefix + name, "-o", os.path.join(doc_dir, name + ".png")], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--spectrograms", action="store_true", help="also draw docs/audio/*.png")
    args = parser.parse_args()
    out_dir = os.path.join(ROOT, "assets", "audio")
    loops = engine_loops(out_dir)
    fx = effects(out_dir)
    print("wrote %d engine loops and %d effects" % (len(loops), len(fx)))
    if args.spectrograms:
        doc = os.path.join(ROOT, "docs", "audio")
        spectrograms(fx, doc)
        with tempfile.TemporaryDirectory() as tmp:
            # One picture per engine class: its on-load loops from low to high rpm, end to end.
            for name in ENGINES:
                joined = os.path.join(tmp, "engine_%s.ogg" % name)
                parts = [p for p in loops if os.path.basename(p).startswith(name + "_") and p.endswith("_on.ogg")]
                parts.sort(key=lambda p: int(os.path.basename(p).split("_")[1]))
                subprocess.run(["sox"] + parts + [joined], check=True)
                spectrograms([joined], doc, "on load, 1000 to 7000 rpm: ", top_hz=2000)


if __name__ == "__main__":
    sys.exit(main())
