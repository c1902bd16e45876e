#!/usr/bin/python3
"""Synthesise the console's five sound cues into ui/assets/.

Every cue is 16-bit stereo PCM at 44100 Hz with a fixed frame count and peak
level, because the page's timings (double beep spacing, alarm loop period)
and the mix between cues depend on them. The output is byte-for-byte
deterministic: noise comes from a seeded xorshift generator, not from the
platform's random source.

Usage: tools/media/make_sounds.py [OUT_DIR]   (default: ui/assets)
"""

import math
import struct
import sys
from pathlib import Path

RATE = 44100
CHANNELS = 2
BITS = 16
FULL_SCALE = 32768.0
TAU = 2.0 * math.pi


class Noise:
    """Deterministic white noise in [-1, 1) (xorshift32)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def one_pole_lowpass(samples, cutoff_hz):
    a = math.exp(-TAU * cutoff_hz / RATE)
    out, y = [], 0.0
    for s in samples:
        y = (1.0 - a) * s + a * y
        out.append(y)
    return out


def highpass(samples, cutoff_hz):
    low = one_pole_lowpass(samples, cutoff_hz)
    return [s - l for s, l in zip(samples, low)]


def envelope(t, attack, release_start, release):
    """Linear attack, flat, linear release to exactly zero."""
    if t < attack:
        return t / attack
    if t > release_start:
        return max(0.0, 1.0 - (t - release_start) / release)
    return 1.0


def tone(t, freq, harmonics):
    """A buzzer-like tone: odd harmonics with falling weights."""
    return sum(w * math.sin(TAU * freq * n * t) for n, w in harmonics)


def mix_into(buffer, start, samples, gain=1.0):
    for i, s in enumerate(samples):
        j = start + i
        if 0 <= j < len(buffer):
            buffer[j] += gain * s


def resonant_tick(frames, freq, decay_s, noise, noise_mix):
    """A struck contact: a damped partial plus a burst of noise."""
    out = []
    for n in range(frames):
        t = n / RATE
        env = math.exp(-t / decay_s)
        out.append(env * (math.sin(TAU * freq * t) + noise_mix * noise.next()))
    return out


# --- the five cues ----------------------------------------------------------


def warning_beep(frames):
    """A 1.6 kHz panel buzzer, 0.2 s on, then silence to the end of the file."""
    on = 0.205
    harmonics = [(1, 1.0), (3, 0.28), (5, 0.12), (7, 0.05)]
    out = []
    for n in range(frames):
        t = n / RATE
        env = envelope(t, 0.004, on - 0.012, 0.012)
        out.append(env * tone(t, 1600.0, harmonics))
    return out


def keypad_click(frames):
    """Key travel: a sharp press tick and a softer release tick 70 ms later."""
    noise = Noise(0xC11C)
    out = [0.0] * frames
    press = resonant_tick(int(0.03 * RATE), 3100.0, 0.0032, noise, 0.9)
    body = resonant_tick(int(0.05 * RATE), 820.0, 0.006, noise, 0.2)
    release = resonant_tick(int(0.03 * RATE), 3600.0, 0.0024, noise, 0.8)
    mix_into(out, 0, press)
    mix_into(out, 0, body, 0.6)
    mix_into(out, int(0.070 * RATE), release, 0.45)
    return highpass(out, 120.0)


def mode_switch(frames):
    """A heavy rotary detent: two clunks and a metal housing that rings out."""
    noise = Noise(0x5A17C4)
    out = [0.0] * frames
    # The detent spring: a first contact, then the snap into place.
    for start_s, gain in ((0.0, 0.55), (0.038, 1.0)):
        thump = resonant_tick(int(0.12 * RATE), 140.0, 0.022, noise, 0.05)
        snap = resonant_tick(int(0.04 * RATE), 2400.0, 0.004, noise, 1.2)
        start = int(start_s * RATE)
        mix_into(out, start, thump, 0.9 * gain)
        mix_into(out, start, snap, 0.7 * gain)
    # Housing resonance: inharmonic partials that decay over the file.
    partials = [(1130.0, 0.30, 0.42), (1870.0, 0.22, 0.30), (2960.0, 0.15, 0.21), (4410.0, 0.08, 0.12)]
    start = int(0.038 * RATE)
    for freq, amp, decay in partials:
        ring = [amp * math.exp(-(n / RATE) / decay) * math.sin(TAU * freq * n / RATE) for n in range(frames - start)]
        mix_into(out, start, ring)
    # Let the ring reach true silence before the file ends.
    fade = int(0.25 * RATE)
    for i in range(fade):
        out[frames - fade + i] *= 1.0 - i / fade
    return highpass(out, 40.0)


def button_switch(frames):
    """A push button: a dry double click, different samples from the beep."""
    noise = Noise(0xB077)
    out = [0.0] * frames
    down = resonant_tick(int(0.025 * RATE), 2100.0, 0.0028, noise, 1.4)
    seat = resonant_tick(int(0.06 * RATE), 260.0, 0.009, noise, 0.15)
    up = resonant_tick(int(0.025 * RATE), 2600.0, 0.0022, noise, 1.2)
    mix_into(out, 0, down)
    mix_into(out, int(0.004 * RATE), seat, 0.8)
    mix_into(out, int(0.046 * RATE), up, 0.5)
    return highpass(out, 90.0)


def alarm(frames):
    """Four buzzer pulses and a pause, repeated a whole number of times.

    The file holds exactly eight periods, and every pulse starts and ends at
    zero, so looping the file continues the rhythm with no click or hitch.
    """
    periods = 8
    if frames % periods:
        raise ValueError("alarm length must be a whole number of periods")
    period = frames // periods
    pulse_s, step_s = 0.085, 0.145
    harmonics = [(1, 1.0), (2, 0.18), (3, 0.35), (5, 0.16), (7, 0.07)]
    single = []
    for n in range(period):
        t = n / RATE
        value = 0.0
        for k in range(4):
            local = t - k * step_s
            if 0.0 <= local < pulse_s:
                env = envelope(local, 0.003, pulse_s - 0.006, 0.006)
                # Restart the phase per pulse so every pulse is identical.
                freq = 2650.0 if k % 2 == 0 else 2450.0
                value += env * tone(local, freq, harmonics)
        single.append(value)
    return single * periods


# Name, frame count, peak level in dBFS, generator.
CUES = [
    ("beep.wav", 10389, -11.4, warning_beep),
    ("click.wav", 14205, -15.3, keypad_click),
    ("switch.wav", 81627, -17.5, mode_switch),
    ("switch_2.wav", 10389, -20.1, button_switch),
    ("alarm.wav", 397112, -5.1, alarm),
]


# --- file writing -----------------------------------------------------------


def to_pcm(samples, peak_dbfs):
    """Scale so the loudest sample sits at the given peak, then quantise."""
    loudest = max(abs(s) for s in samples)
    scale = FULL_SCALE * 10.0 ** (peak_dbfs / 20.0) / loudest
    return [max(-32768, min(32767, int(round(s * scale)))) for s in samples]


def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def wav_bytes(pcm):
    block_align = CHANNELS * BITS // 8
    fmt = struct.pack("<HHIIHH", 1, CHANNELS, RATE, RATE * block_align, block_align, BITS)
    frames = struct.pack("<%dh" % (2 * len(pcm)), *[v for v in pcm for _ in range(CHANNELS)])
    # Sampler chunk with no loops: unity note 60, one sample period in ns.
    smpl = struct.pack("<9I", 0, 0, round(1e9 / RATE), 60, 0, 0, 0, 0, 0)
    info = b"INFO" + chunk(b"ISFT", b"countdeck tools/media".ljust(40, b"\0"))
    body = b"WAVE" + chunk(b"JUNK", bytes(28)) + chunk(b"fmt ", fmt) + chunk(b"data", frames)
    body += chunk(b"smpl", smpl) + chunk(b"LIST", info)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main(argv):
    out_dir = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2] / "ui" / "assets"
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, frames, peak, make in CUES:
        samples = make(frames)
        if len(samples) != frames:
            raise AssertionError(f"{name}: made {len(samples)} frames, want {frames}")
        (out_dir / name).write_bytes(wav_bytes(to_pcm(samples, peak)))
        print(f"{out_dir / name}: {frames} frames, peak {peak} dBFS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
