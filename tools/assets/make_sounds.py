#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/Sound/ as Ogg Vorbis.

Effects (Sound/Effect/...) are short, faded in and out, and brought to one
loudness; the music (Sound/Music/Combat, a seamless loop, and Sound/Music/Victory)
is a small chiptune-like score played by pulse, triangle and noise voices.

Everything is computed here with plain Python (math, random, array, wave) and
encoded by oggenc (Debian package vorbis-tools), mono 44100 Hz: the effects at quality 3, the music at
quality 0 (about 43 kbit/s: the combat loop is the biggest file a phone downloads on its first visit, and
its pulse and triangle voices keep well at that rate).

Usage:
    python3 tools/assets/make_sounds.py [--only NAME ...] [--keep-wav DIR]

NAME is a resource path such as Effect/Hit or Music/Combat.
"""

import argparse
import array
import math
import random
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
OUT_DIR = REPO / "assets" / "Sound"
RATE = 44100
QUALITY = "3"
MUSIC_QUALITY = "0"

# Effects are scaled to this loudness (RMS over the loud part), then held under
# the peak ceiling by a soft limiter.  Music sits 2 dB lower, under the effects.
TARGET_RMS = 10 ** (-15.0 / 20)
PEAK = 10 ** (-3.5 / 20)  # a little under -3 dBFS: the encoder overshoots a bit

TAU = 2.0 * math.pi


# --------------------------------------------------------------------------
# Building blocks: every signal is a list of floats at RATE
# --------------------------------------------------------------------------

def n_samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def poly_blep(t, dt):
    """Correction that takes the aliasing edge off a naive square or saw."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def tone(seconds, f0, f1=None, kind="sine", duty=0.5, vibrato=(0.0, 0.0), sweep="exp"):
    """A tone gliding from f0 to f1 (Hz).  kind: sine, triangle, square, saw."""
    n = n_samples(seconds)
    f1 = f0 if f1 is None else f1
    out = [0.0] * n
    phase = 0.0
    vr, vd = vibrato
    for i in range(n):
        x = i / max(n - 1, 1)
        f = f0 * (f1 / f0) ** x if sweep == "exp" else f0 + (f1 - f0) * x
        if vd:
            f *= 1.0 + vd * math.sin(TAU * vr * i / RATE)
        dt = f / RATE
        if kind == "sine":
            v = math.sin(TAU * phase)
        elif kind == "triangle":
            v = 4.0 * abs(phase - 0.5) - 1.0
        elif kind == "saw":
            v = 2.0 * phase - 1.0 - poly_blep(phase, dt)
        else:  # square / pulse, without its constant offset
            v = (1.0 if phase < duty else -1.0) + poly_blep(phase, dt) \
                - poly_blep((phase - duty) % 1.0, dt) - (2.0 * duty - 1.0)
        out[i] = v
        phase += dt
        if phase >= 1.0:
            phase -= math.floor(phase)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n_samples(seconds))]


def lowpass(sig, cutoff_hz):
    a = 1.0 - math.exp(-TAU * cutoff_hz / RATE)
    y = 0.0
    out = [0.0] * len(sig)
    for i, x in enumerate(sig):
        y += a * (x - y)
        out[i] = y
    return out


def highpass(sig, cutoff_hz):
    low = lowpass(sig, cutoff_hz)
    return [x - l for x, l in zip(sig, low)]


def bandpass(sig, f0, f1=None, q=4.0):
    """A resonant band-pass (biquad) whose centre may glide from f0 to f1."""
    f1 = f0 if f1 is None else f1
    n = len(sig)
    out = [0.0] * n
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(sig):
        f = f0 * (f1 / f0) ** (i / max(n - 1, 1))
        w = TAU * min(f, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        cw = math.cos(w)
        a0 = 1.0 + alpha
        y = (alpha * x - alpha * x2 + 2.0 * cw * y1 - (1.0 - alpha) * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        out[i] = y
    return out


def env_exp(sig, tau, attack=0.004):
    """Fast attack, exponential decay with time constant tau (s)."""
    na = max(n_samples(attack), 1)
    out = [0.0] * len(sig)
    for i, x in enumerate(sig):
        a = min(i / na, 1.0)
        out[i] = x * a * math.exp(-(i / RATE) / tau)
    return out


def env_adsr(sig, a, d, s, r):
    n = len(sig)
    na, nd, nr = n_samples(a), n_samples(d), n_samples(r)
    out = [0.0] * n
    for i, x in enumerate(sig):
        if i < na:
            g = i / max(na, 1)
        elif i < na + nd:
            g = 1.0 - (1.0 - s) * (i - na) / max(nd, 1)
        else:
            g = s
        if i >= n - nr:
            g *= max(n - i, 0) / max(nr, 1)
        out[i] = x * g
    return out


def gain(sig, g):
    return [x * g for x in sig]


def mix(length_s, *parts):
    """parts: (signal, start seconds, gain)."""
    out = [0.0] * n_samples(length_s)
    for sig, start, g in parts:
        o = n_samples(start)
        for i, x in enumerate(sig):
            j = o + i
            if j >= len(out):
                break
            out[j] += g * x
    return out


def fade(sig, fade_in=0.004, fade_out=0.03):
    n = len(sig)
    ni, no = max(n_samples(fade_in), 1), max(n_samples(fade_out), 1)
    out = list(sig)
    for i in range(min(ni, n)):
        out[i] *= i / ni
    for i in range(min(no, n)):
        out[n - 1 - i] *= i / no
    return out


def limit(sig, ceiling=PEAK):
    """Soft limiter: transparent below 70 % of the ceiling, smooth above."""
    knee = 0.7 * ceiling
    room = ceiling - knee
    out = [0.0] * len(sig)
    for i, x in enumerate(sig):
        ax = abs(x)
        if ax > knee:
            ax = knee + room * math.tanh((ax - knee) / room)
        out[i] = math.copysign(ax, x)
    return out


def loudness(sig):
    """RMS over the part of the clip louder than -40 dB of its peak."""
    peak = max((abs(x) for x in sig), default=0.0)
    if peak == 0.0:
        return 0.0, 0.0
    floor = peak * 0.01
    loud = [x * x for x in sig if abs(x) > floor]
    return math.sqrt(sum(loud) / max(len(loud), 1)), peak


def normalise(sig):
    rms, peak = loudness(sig)
    if rms == 0.0:
        return sig
    g = min(TARGET_RMS / rms, 3.0 * PEAK / peak)
    return fade(limit(gain(sig, g)))


def note_hz(name):
    """'A4', 'C#5', 'Bb3' to Hz (A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    k = steps[name[0]]
    rest = name[1:]
    if rest and rest[0] in "#b":
        k += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((k + 12 * (octave - 4)) / 12.0)


# --------------------------------------------------------------------------
# Sound effects
# --------------------------------------------------------------------------

def fx_hit():
    thump = env_exp(tone(0.28, 190, 55, "sine"), 0.07)
    crack = env_exp(bandpass(noise(0.28, 1), 2600, 900, q=1.2), 0.035)
    body = env_exp(lowpass(noise(0.28, 2), 900), 0.06)
    return mix(0.28, (thump, 0, 1.0), (crack, 0, 0.9), (body, 0, 0.6))


def chime(f, seconds, tau, seed_shift=0.0):
    a = tone(seconds, f, kind="sine")
    b = tone(seconds, f * 2.0 + seed_shift, kind="sine")
    c = tone(seconds, f * 3.01, kind="sine")
    return env_exp([x + 0.35 * y + 0.12 * z for x, y, z in zip(a, b, c)], tau)


def fx_heal():
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(chime(note_hz(n), 0.45, 0.16), 0.07 * k, 0.8) for k, n in enumerate(notes)]
    shimmer = env_adsr(bandpass(noise(0.6, 3), 5000, 9000, q=3.0), 0.15, 0.1, 0.5, 0.3)
    return mix(0.62, *parts, (shimmer, 0.0, 0.35))


def fx_slow():
    wob = tone(0.6, 620, 180, "triangle", vibrato=(7.0, 0.04))
    return mix(0.6, (env_adsr(wob, 0.02, 0.1, 0.8, 0.25), 0, 1.0),
               (env_adsr(tone(0.6, 310, 90, "sine"), 0.02, 0.1, 0.7, 0.25), 0, 0.5))


def fx_haste():
    whoosh = env_adsr(bandpass(noise(0.4, 4), 500, 5000, q=2.0), 0.05, 0.1, 0.7, 0.2)
    rise = env_adsr(tone(0.4, 300, 1300, "square", duty=0.25), 0.01, 0.05, 0.6, 0.15)
    return mix(0.4, (whoosh, 0, 1.0), (lowpass(rise, 3000), 0, 0.35))


def fx_mana_shield():
    chord = [note_hz(n) for n in ("E5", "G#5", "B5", "E6")]
    parts = []
    for k, f in enumerate(chord):
        t = tone(0.75, f, kind="sine", vibrato=(5.0 + k, 0.004))
        trem = [x * (0.75 + 0.25 * math.sin(TAU * 9.0 * i / RATE)) for i, x in enumerate(t)]
        parts.append((env_adsr(trem, 0.06, 0.2, 0.6, 0.35), 0.02 * k, 0.5))
    return mix(0.78, *parts)


def fx_frenzy():
    growl = tone(0.5, 95, 150, "saw", vibrato=(28.0, 0.06))
    growl = [math.tanh(2.5 * x) for x in growl]
    roar = bandpass(noise(0.5, 5), 700, 1400, q=1.5)
    return mix(0.5, (env_adsr(lowpass(growl, 1800), 0.02, 0.1, 0.8, 0.2), 0, 0.9),
               (env_adsr(roar, 0.03, 0.1, 0.7, 0.2), 0, 0.7))


def fx_select_target():
    a = env_exp(tone(0.12, note_hz("E6"), kind="square", duty=0.25), 0.05)
    b = env_exp(tone(0.16, note_hz("B6"), kind="square", duty=0.25), 0.06)
    return mix(0.26, (lowpass(a, 5000), 0, 1.0), (lowpass(b, 5000), 0.1, 1.0))


def fx_click():
    blip = env_exp(tone(0.08, 1400, 900, "sine"), 0.02, attack=0.001)
    tick = env_exp(highpass(noise(0.08, 6), 3000), 0.006, attack=0.0005)
    return mix(0.09, (blip, 0, 1.0), (tick, 0, 0.5))


def fx_swing():
    swish = bandpass(noise(0.26, 7), 700, 3200, q=2.5)
    return env_adsr(swish, 0.09, 0.05, 0.7, 0.12)


def fx_drain():
    wob = tone(0.5, 900, 260, "sine", vibrato=(12.0, 0.05))
    suck = bandpass(noise(0.5, 8), 3000, 600, q=3.0)
    return mix(0.5, (env_adsr(wob, 0.03, 0.1, 0.8, 0.2), 0, 0.8),
               (env_adsr(suck, 0.1, 0.1, 0.7, 0.2), 0, 0.6))


def fx_blast():
    rumble = env_exp(lowpass(noise(0.7, 9), 400), 0.22)
    crack = env_exp(bandpass(noise(0.7, 10), 1800, 500, q=1.0), 0.08)
    boom = env_exp(tone(0.7, 110, 40, "sine"), 0.18)
    return mix(0.7, (rumble, 0, 1.0), (crack, 0, 0.8), (boom, 0, 0.9))


def fx_roar():
    growl = tone(0.55, 70, 120, "saw", vibrato=(22.0, 0.08))
    growl = [math.tanh(3.0 * x) for x in growl]
    air = bandpass(noise(0.55, 11), 500, 900, q=1.2)
    return mix(0.55, (env_adsr(lowpass(growl, 1200), 0.04, 0.15, 0.8, 0.25), 0, 1.0),
               (env_adsr(air, 0.05, 0.1, 0.6, 0.25), 0, 0.6))


def fx_spell():
    notes = ["A5", "C#6", "E6", "A6"]
    parts = [(env_exp(tone(0.3, note_hz(n), kind="square", duty=0.125), 0.09), 0.05 * k, 0.35)
             for k, n in enumerate(notes)]
    glitter = env_adsr(bandpass(noise(0.5, 12), 6000, 9000, q=4.0), 0.05, 0.1, 0.6, 0.25)
    return mix(0.52, *[(lowpass(s, 6000), t, g) for s, t, g in parts], (glitter, 0.05, 0.5))


def fx_guard():
    partials = [(520.0, 1.0), (1310.0, 0.5), (2230.0, 0.3), (3150.0, 0.15)]
    parts = [(env_exp(tone(0.45, f, kind="sine"), 0.12 if f < 1000 else 0.06), 0, g) for f, g in partials]
    knock = env_exp(lowpass(noise(0.45, 13), 1500), 0.01)
    return mix(0.45, *parts, (knock, 0, 0.6))


def fx_thunder():
    zap = env_exp(tone(0.6, 2400, 200, "saw"), 0.08)
    crackle = noise(0.6, 14)
    rng = random.Random(15)
    gate = []
    level = 1.0
    for i in range(len(crackle)):
        if i % 220 == 0:
            level = rng.choice((0.1, 0.3, 1.0, 1.0))
        gate.append(level)
    gate = lowpass(gate, 150.0)  # no hard steps: they would click
    crackle = env_exp([c * g for c, g in zip(lowpass(highpass(crackle, 1200), 6000), gate)], 0.15)
    rumble = env_exp(lowpass(noise(0.6, 16), 250), 0.25)
    return mix(0.6, (lowpass(lowpass(zap, 4000), 4000), 0, 0.5), (crackle, 0, 0.8), (rumble, 0.03, 0.9))


def fx_cause_heal():
    parts = [(chime(note_hz(n), 0.5, 0.2), 0.09 * k, 0.8) for k, n in enumerate(("G5", "D6"))]
    return mix(0.6, *parts)


def fx_curse():
    a = tone(0.55, 220, 150, "triangle", vibrato=(6.0, 0.05))
    b = tone(0.55, 233, 160, "triangle", vibrato=(5.0, 0.05))
    low = tone(0.55, 80, 60, "sine")
    return env_adsr([x + y + 0.8 * z for x, y, z in zip(a, b, low)], 0.04, 0.1, 0.8, 0.25)


EFFECTS = {
    "Effect/Hit": fx_hit,
    "Effect/Heal": fx_heal,
    "Effect/Slow": fx_slow,
    "Effect/Haste": fx_haste,
    "Effect/ManaShield": fx_mana_shield,
    "Effect/Frenzy": fx_frenzy,
    "Effect/SelectTarget": fx_select_target,
    "Effect/UI/Click": fx_click,
    # Cause sounds named by the feature table's "CauseSound" column.
    "Effect/Cause/Swing": fx_swing,
    "Effect/Cause/Drain": fx_drain,
    "Effect/Cause/Blast": fx_blast,
    "Effect/Cause/Roar": fx_roar,
    "Effect/Cause/Spell": fx_spell,
    "Effect/Cause/Guard": fx_guard,
    "Effect/Cause/Thunder": fx_thunder,
    "Effect/Cause/Heal": fx_cause_heal,
    "Effect/Cause/Curse": fx_curse,
}


# --------------------------------------------------------------------------
# Music
# --------------------------------------------------------------------------

class Voices:
    """Note makers with a cache, since scores repeat the same notes a lot."""

    def __init__(self):
        self.cache = {}

    def _get(self, key, make):
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]

    def lead(self, hz, seconds):
        return self._get(("lead", hz, seconds), lambda: lowpass(env_adsr(
            tone(seconds, hz, kind="square", duty=0.25, vibrato=(5.5, 0.005)),
            0.005, 0.08, 0.6, 0.05), 5000))

    def harmony(self, hz, seconds):
        return self._get(("harm", hz, seconds), lambda: lowpass(env_adsr(
            tone(seconds, hz, kind="square", duty=0.5), 0.005, 0.1, 0.5, 0.06), 3500))

    def bass(self, hz, seconds):
        return self._get(("bass", hz, seconds), lambda: env_adsr(
            tone(seconds, hz, kind="triangle"), 0.003, 0.05, 0.8, 0.03))

    def arp(self, hz, seconds):
        return self._get(("arp", hz, seconds), lambda: lowpass(env_exp(
            tone(seconds, hz, kind="square", duty=0.125), 0.06), 4500))

    def kick(self):
        return self._get(("kick",), lambda: mix(
            0.16, (env_exp(tone(0.16, 150, 45, "sine"), 0.06), 0, 1.0),
            (env_exp(lowpass(noise(0.16, 21), 2000), 0.004), 0, 0.4)))

    def snare(self):
        return self._get(("snare",), lambda: mix(
            0.16, (env_exp(bandpass(noise(0.16, 22), 1800, q=0.8), 0.06), 0, 1.6),
            (env_exp(tone(0.16, 190, 170, "triangle"), 0.04), 0, 0.6)))

    def hat(self, open_=False):
        t = 0.12 if open_ else 0.04
        return self._get(("hat", open_), lambda: env_exp(
            highpass(noise(t, 23 + open_), 7000), 0.05 if open_ else 0.012))

    def crash(self):
        return self._get(("crash",), lambda: env_exp(
            highpass(noise(1.4, 25), 4000), 0.45, attack=0.002))


def place(buf, sig, start_s, g, wrap):
    o = n_samples(start_s)
    n = len(buf)
    for i, x in enumerate(sig):
        j = o + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += g * x


CHORD_TONES = {
    "Am": ("A", "C", "E"), "F": ("F", "A", "C"), "C": ("C", "E", "G"), "G": ("G", "B", "D"),
    "E": ("E", "G#", "B"), "Dm": ("D", "F", "A"),
}
BASS_ROOT = {"Am": "A2", "F": "F2", "C": "C3", "G": "G2", "E": "E2", "Dm": "D3"}

# Combat loop: 20 bars of 4/4 at 150 beats per minute = exactly 32 seconds.
COMBAT_BPM = 150
COMBAT_CHORDS = ["Am", "F", "C", "G", "Am", "F", "C", "G",
                 "F", "G", "Am", "Am", "F", "G", "E", "E",
                 "Am", "F", "G", "E"]
# One string per bar; note:length in eighths, R is a rest.
COMBAT_MELODY = [
    "E5:2 A5:2 G5:1 E5:1 C5:2", "D5:1 C5:1 A4:2 C5:2 F5:2",
    "E5:2 G5:2 E5:1 D5:1 C5:2", "D5:3 B4:1 G4:4",
    "E5:2 A5:2 B5:1 A5:1 G5:2", "A5:2 F5:2 E5:1 D5:1 C5:2",
    "E5:1 D5:1 C5:2 D5:2 E5:2", "D5:4 R:2 B4:1 D5:1",
    "C6:2 A5:2 F5:2 A5:2", "B5:2 G5:2 D5:2 G5:2",
    "C6:3 B5:1 A5:2 E5:2", "A5:2 E5:1 A5:1 C6:2 E6:2",
    "F6:2 E6:2 C6:2 A5:2", "D6:2 B5:2 G5:2 D6:2",
    "B5:2 G#5:2 E5:2 B5:2", "G#5:4 E5:2 R:2",
    "A4:2 C5:2 E5:2 A5:2", "A5:2 F5:2 C5:2 F5:2",
    "G5:2 D5:2 B4:2 D5:2", "E5:2 G#5:2 B5:2 B4:2",
]


def parse_bar(text):
    out, pos = [], 0
    for tok in text.split():
        name, length = tok.split(":")
        length = int(length)
        if name != "R":
            out.append((pos, length, note_hz(name)))
        pos += length
    if pos != 8:
        raise ValueError(f"bar '{text}' holds {pos} eighths, not 8")
    return out


def music_combat():
    v = Voices()
    beat = 60.0 / COMBAT_BPM
    eighth = beat / 2
    bars = len(COMBAT_CHORDS)
    total = bars * 4 * beat
    buf = [0.0] * n_samples(total)
    for b, chord in enumerate(COMBAT_CHORDS):
        t0 = b * 4 * beat
        # Melody.
        for pos, length, hz in parse_bar(COMBAT_MELODY[b]):
            place(buf, v.lead(hz, length * eighth * 0.92), t0 + pos * eighth, 0.30, True)
        # Bass: root and its octave on eighths.
        root = note_hz(BASS_ROOT[chord])
        for k in range(8):
            hz = root * (2.0 if k % 2 else 1.0)
            if 8 <= b < 16 and k in (3, 7):
                hz = root * 1.5
            place(buf, v.bass(hz, eighth * 0.85), t0 + k * eighth, 0.34, True)
        # Arpeggio in sixteenths from the second phrase on.
        if b >= 4:
            tones = [note_hz(n + ("5" if n in ("C", "D") else "4")) for n in CHORD_TONES[chord]]
            order = [0, 1, 2, 1] if b < 16 else [0, 2, 1, 2]
            for k in range(16):
                hz = tones[order[k % 4]] * (2.0 if (k // 4) % 2 else 1.0)
                place(buf, v.arp(hz, eighth * 0.5), t0 + k * eighth / 2, 0.10, True)
        # Drums.
        hats = 8
        for k in range(hats):
            place(buf, v.hat(open_=(k % 2 == 1 and b >= 8)), t0 + k * eighth, 0.10, True)
        if b < 16:
            kicks = [0, 4] if b < 8 else [0, 3, 4, 7]
            snares = [2, 6]
        elif b < 19:
            kicks, snares = [0, 5], [4]
        else:
            kicks, snares = [0, 4], [2]
        for k in kicks:
            place(buf, v.kick(), t0 + k * eighth, 0.55, True)
        for k in snares:
            place(buf, v.snare(), t0 + k * eighth, 0.32, True)
        if b == bars - 1:  # a fill back into the top of the loop
            for k in range(8):
                place(buf, v.snare(), t0 + 2 * beat + k * eighth / 2, 0.12 + 0.03 * k, True)
        if b in (0, 8):
            place(buf, v.crash(), t0, 0.12, True)
    return buf


def music_victory():
    v = Voices()
    e = 60.0 / 150 / 2
    lead = [("G4", 0, 1), ("C5", 1, 1), ("E5", 2, 1), ("G5", 3, 3), ("E5", 6, 1), ("G5", 7, 1),
            ("C6", 8, 6), ("A5", 14, 1), ("B5", 15, 1), ("C6", 16, 1), ("D6", 17, 1), ("E6", 18, 8)]
    harm = [("E4", 0, 1), ("G4", 1, 1), ("C5", 2, 1), ("E5", 3, 3), ("C5", 6, 1), ("E5", 7, 1),
            ("G5", 8, 6), ("F5", 14, 1), ("G5", 15, 1), ("A5", 16, 1), ("B5", 17, 1), ("C6", 18, 8)]
    bass = [("C3", 0, 3), ("C3", 3, 3), ("G2", 6, 2), ("C3", 8, 6), ("F2", 14, 2), ("G2", 16, 2),
            ("C3", 18, 8)]
    total = 26 * e + 1.1
    buf = [0.0] * n_samples(total)
    for n, s, d in lead:
        place(buf, v.lead(note_hz(n), d * e * 0.95), s * e, 0.32, False)
    for n, s, d in harm:
        place(buf, v.harmony(note_hz(n), d * e * 0.95), s * e, 0.14, False)
    for n, s, d in bass:
        place(buf, v.bass(note_hz(n), d * e * 0.9), s * e, 0.36, False)
        place(buf, v.bass(note_hz(n) / 2, d * e * 0.9), s * e, 0.18, False)
    for k in range(6):
        place(buf, v.snare(), k * e / 2, 0.08 + 0.04 * k, False)
    for s in (3, 8, 18):
        place(buf, v.kick(), s * e, 0.6, False)
        place(buf, v.crash(), s * e, 0.18 if s != 3 else 0.0, False)
    return fade(buf, 0.002, 0.6)


MUSIC = {
    "Music/Combat": music_combat,
    "Music/Victory": music_victory,
}


def master_music(sig, loop):
    rms, peak = loudness(sig)
    g = min(10 ** (-17.0 / 20) / rms, 2.0 * PEAK / peak)
    out = limit(gain(sig, g))
    return out if loop else fade(out, 0.002, 0.05)


# --------------------------------------------------------------------------
# Output
# --------------------------------------------------------------------------

def write_wav(path, sig):
    data = array.array("h", (max(-32767, min(32767, int(round(x * 32767)))) for x in sig))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def encode(wav, name):
    dest = OUT_DIR / (name + ".ogg")
    dest.parent.mkdir(parents=True, exist_ok=True)
    # A fixed stream serial number keeps the files identical from one run to the next.
    serial = str(zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF)
    quality = MUSIC_QUALITY if name.startswith("Music/") else QUALITY
    subprocess.run(["oggenc", "-Q", "-q", quality, "-s", serial, "-o", str(dest), str(wav)], check=True)
    return dest


def effect_names():
    return sorted(EFFECTS)


def check_tables():
    """Every cause sound named by the feature table needs a clip."""
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import make_tables
    missing = [s for s in make_tables.cause_sounds() if "Effect/" + s not in EFFECTS]
    if missing:
        raise SystemExit("no sound for cause sound: " + ", ".join(missing))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", nargs="*", help="resource names to make")
    parser.add_argument("--keep-wav", help="also keep the WAV files in this folder")
    args = parser.parse_args(argv)
    if shutil.which("oggenc") is None:
        print("oggenc is missing: apt-get install vorbis-tools", file=sys.stderr)
        return 1
    check_tables()
    tmp = Path(tempfile.mkdtemp(prefix="gf-sounds-"))
    written = []
    try:
        jobs = [(n, lambda f=f: normalise(f())) for n, f in EFFECTS.items()]
        jobs += [(n, lambda f=f, n=n: master_music(f(), loop=(n == "Music/Combat")))
                 for n, f in MUSIC.items()]
        for name, make in jobs:
            if args.only and name not in args.only:
                continue
            sig = make()
            wav = tmp / (name.replace("/", "_") + ".wav")
            write_wav(wav, sig)
            if args.keep_wav:
                Path(args.keep_wav).mkdir(parents=True, exist_ok=True)
                shutil.copy(wav, Path(args.keep_wav) / wav.name)
            written.append(encode(wav, name))
            rms, peak = loudness(sig)
            print(f"{name:24s} {len(sig) / RATE:6.2f} s  peak {20 * math.log10(peak):6.1f} dBFS  "
                  f"rms {20 * math.log10(rms):6.1f} dBFS")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    total = sum(p.stat().st_size for p in written)
    print(f"wrote {len(written)} sounds, {total / 1024:.0f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
