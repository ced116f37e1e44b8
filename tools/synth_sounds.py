#!/usr/bin/env python3
"""Writes the game's 19 sound clips (assets/sounds/*.wav) from a few lines of synthesis, so no
sound file comes from outside. Deterministic: the same script gives the same bytes.

    python3 tools/synth_sounds.py [OUT_DIR]

Clips, in the sound holder's order: wind, mine, mine_0..mine_7 (crystal chimes rising through a
pentatonic scale), coin_0..coin_5 (two-note coin pings, rising), puff, levelup, portal; then the
ambient clip of each level theme that has its own (each from its own seed): wind_lake (a soft
wind with the booms and creaks of lake ice), wind_glacier (a hard wind whistling over ice),
wind_forest (a low rustle through firs in falling snow), wind_night (a calm night breeze with
far-off chimes).
Only the standard library: 16-bit mono PCM at 22,050 Hz.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak  # every clip normalised to the same headroom
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))


def envelope(i, n, attack=0.005, decay=8.0):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-decay * t) * min(1.0, (n - i) / (0.01 * RATE))


def lowpass(samples, alpha):
    out, y = [], 0.0
    for s in samples:
        y += alpha * (s - y)
        out.append(y)
    return out


def wind(rng):
    n = int(4.0 * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    out = []
    y1 = y2 = 0.0
    for i, s in enumerate(noise):
        t = i / RATE
        # A slowly wandering cut-off gives the gusts; two poles make it soft.
        alpha = 0.02 + 0.03 * (0.5 + 0.5 * math.sin(2 * math.pi * 0.35 * t + 1.3 * math.sin(2 * math.pi * 0.11 * t)))
        y1 += alpha * (s - y1)
        y2 += alpha * (y1 - y2)
        fade = min(1.0, t / 0.8, (n - i) / (0.8 * RATE))
        swell = 0.55 + 0.45 * math.sin(2 * math.pi * 0.25 * t - 1.0)
        out.append(y2 * fade * swell)
    return out


def bell(freq, seconds, partials=((1, 1.0), (2.76, 0.45), (5.4, 0.25), (8.93, 0.12)), decay=6.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * k * t) * math.exp(-decay * k ** 0.5 * t) for k, a in partials)
        out.append(v * envelope(i, n, 0.002, 0.0))
    return out


def clink(rng):
    n = int(0.25 * RATE)
    body = bell(1850, 0.25, ((1, 1.0), (1.51, 0.6), (2.33, 0.4), (3.7, 0.2)), decay=18.0)
    hit = lowpass([rng.uniform(-1, 1) * math.exp(-90 * i / RATE) for i in range(n)], 0.5)
    return [b + 0.6 * h for b, h in zip(body, hit)]


def coin(f1, f2):
    first = bell(f1, 0.09, ((1, 1.0), (2.0, 0.3), (3.0, 0.1)), decay=10.0)
    second = bell(f2, 0.45, ((1, 1.0), (2.0, 0.3), (3.0, 0.1)), decay=7.0)
    return first + second


def puff(rng):
    n = int(0.4 * RATE)
    out, y = [], 0.0
    for i in range(n):
        t = i / RATE
        alpha = 0.25 * math.exp(-7 * t) + 0.01
        y += alpha * (rng.uniform(-1, 1) - y)
        out.append(y * min(1.0, t / 0.01) * math.exp(-6 * t))
    return out


def levelup():
    notes = [523.25, 659.25, 783.99, 1046.5]
    out = []
    for k, f in enumerate(notes):
        out += bell(f, 0.12 if k < 3 else 0.6, ((1, 1.0), (2, 0.35), (3, 0.15)), decay=5.0 if k < 3 else 3.0)
    return out


def success():
    """A finished construction: a bright rising run of bells ending on a held chord."""
    run = [783.99, 987.77, 1174.66, 1567.98]
    out = []
    for f in run[:-1]:
        out += bell(f, 0.085, ((1, 1.0), (2, 0.3), (3, 0.12)), decay=7.0)
    chord = [bell(f, 0.75, ((1, 1.0), (2, 0.3), (3, 0.1)), decay=3.2) for f in (run[-1], run[1] * 2, run[2] * 2)]
    out += [sum(v) / 2.2 for v in zip(*chord)]
    return out


def portal(rng):
    n = int(1.6 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 220 * 2 ** (2.2 * t / 1.6)  # a rising sweep over two octaves
        phase += 2 * math.pi * f / RATE
        shimmer = math.sin(2 * math.pi * 7 * t) * 0.3 + 0.7
        v = (math.sin(phase) + 0.4 * math.sin(2 * phase) + 0.2 * math.sin(3.01 * phase)) * shimmer
        v += 0.15 * rng.uniform(-1, 1) * t / 1.6
        out.append(v * min(1.0, t / 0.1) * min(1.0, (n - i) / (0.4 * RATE)))
    return out


def gusts(rng, seconds, lo, span, rate, swell_depth, poles=2):
    """Noise through a low-pass whose cut-off wanders (the gusts), swelling and fading."""
    n = int(seconds * RATE)
    out, ys = [], [0.0] * poles
    for i in range(n):
        t = i / RATE
        alpha = lo + span * (0.5 + 0.5 * math.sin(2 * math.pi * rate * t + 1.3 * math.sin(2 * math.pi * rate * 0.31 * t)))
        x = rng.uniform(-1, 1)
        for k in range(poles):
            ys[k] += alpha * (x - ys[k])
            x = ys[k]
        fade = min(1.0, t / 0.8, (n - i) / (0.8 * RATE))
        out.append(x * fade * (1 - swell_depth + swell_depth * math.sin(2 * math.pi * 0.25 * t - 1.0)))
    return out


def mix(base, extra, at, gain):
    start = int(at * RATE)
    for i, v in enumerate(extra):
        if start + i < len(base):
            base[start + i] += gain * v
    return base


def wind_lake(rng):
    out = gusts(rng, 5.0, 0.012, 0.02, 0.3, 0.4)
    peak = max(abs(v) for v in out)
    for at, f0 in ((0.9, 70.0), (3.2, 55.0)):  # the ice booming, a falling low note
        n, phase, boom = int(1.1 * RATE), 0.0, []
        for i in range(n):
            t = i / RATE
            phase += 2 * math.pi * f0 * (1 - 0.35 * t) / RATE
            boom.append(math.sin(phase) * math.exp(-3.2 * t) * min(1.0, t / 0.01))
        mix(out, boom, at, peak * 0.9)
    creak = [math.sin(2 * math.pi * 310 * (i / RATE) + 3 * math.sin(2 * math.pi * 23 * i / RATE)) *
             math.exp(-9 * i / RATE) for i in range(int(0.3 * RATE))]
    return mix(out, creak, 2.3, peak * 0.25)


def wind_glacier(rng):
    out = gusts(rng, 4.0, 0.04, 0.05, 0.5, 0.5)
    peak = max(abs(v) for v in out)
    phase = 0.0
    for i in range(len(out)):  # a whistle riding the gusts
        t = i / RATE
        phase += 2 * math.pi * (820 + 140 * math.sin(2 * math.pi * 0.4 * t)) / RATE
        out[i] += peak * 0.22 * math.sin(phase) * (0.5 + 0.5 * math.sin(2 * math.pi * 0.5 * t)) * min(1.0, t / 0.8, (len(out) - i) / (0.8 * RATE))
    return out


def wind_forest(rng):
    low = gusts(rng, 4.0, 0.008, 0.012, 0.18, 0.35)
    peak = max(abs(v) for v in low)
    hiss = lowpass([rng.uniform(-1, 1) for _ in range(len(low))], 0.35)
    return [a + peak * 0.08 * b * min(1.0, i / RATE / 0.8, (len(low) - i) / (0.8 * RATE)) for i, (a, b) in enumerate(zip(low, hiss))]


def wind_night(rng):
    out = gusts(rng, 6.0, 0.006, 0.008, 0.12, 0.3)
    peak = max(abs(v) for v in out)
    for k, at in enumerate((0.8, 2.1, 3.9, 4.7)):
        f = 1567.98 * 2 ** ([0, 4, 7, 12][k] / 12)
        mix(out, bell(f, 0.9, ((1, 1.0), (2.76, 0.2)), decay=4.0), at, peak * 0.18)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(20261223)
    clips = {"wind": wind(rng), "mine": clink(rng)}
    pentatonic = [0, 2, 4, 7, 9, 12, 14, 16]
    for k, step in enumerate(pentatonic):
        clips[f"mine_{k}"] = bell(880 * 2 ** (step / 12), 0.45)
    for k in range(6):
        base = 987.77 * 2 ** (k / 12)
        clips[f"coin_{k}"] = coin(base, base * 4 / 3)
    clips["puff"] = puff(rng)
    clips["levelup"] = levelup()
    clips["portal"] = portal(rng)
    clips["success"] = success()
    for seed, (name, make) in enumerate((("wind_lake", wind_lake), ("wind_glacier", wind_glacier),
                                         ("wind_forest", wind_forest), ("wind_night", wind_night))):
        clips[name] = make(random.Random(9100 + seed))
    for name, samples in clips.items():
        write(os.path.join(out_dir, name + ".wav"), samples)
    print(f"wrote {len(clips)} clips to {os.path.normpath(out_dir)}")


if __name__ == "__main__":
    main()
