"""The background music: a short loop synthesized here, so the game ships no
recorded or third-party audio. Called by gen-car-content.py.

The loop is eight bars of a bass line, a pad and an arpeggio in A minor at
120 beats per minute. Every note starts and ends at silence and the loop is a
whole number of samples long, so it repeats without a click. The output is
the same byte for byte on every run (no random numbers).
"""
import math
import os
import struct
import wave

RATE = 11025
BPM = 120
BEAT = 60.0 / BPM
BARS = 8

LICENCE = """Sounds in this folder

Every file here is synthesized by the content generators in scripts/
(music_loop.wav by scripts/music_content.py, the effects by
scripts/gen-car-content.py and scripts/weapons_content.py). Nothing is
recorded or taken from elsewhere.

Licence: CC0 1.0 Universal (public domain dedication),
https://creativecommons.org/publicdomain/zero/1.0/
"""

# One chord per bar: root notes as MIDI numbers (A minor, F, C, G, twice).
CHORDS = [(57, "m"), (53, ""), (48, ""), (55, ""), (57, "m"), (53, ""), (50, "m"), (52, "")]


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def triad(root, kind):
    return [root, root + (3 if kind == "m" else 4), root + 7]


def envelope(t, length, attack=0.01, release=0.05):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def add_note(buf, start, length, f, amp, shape="sine"):
    first = int(round(start * RATE))
    n = int(round(length * RATE))
    for i in range(n):
        t = i / RATE
        phase = 2 * math.pi * f * t
        if shape == "square":
            v = (math.sin(phase) + math.sin(3 * phase) / 3 + math.sin(5 * phase) / 5) * 0.8
        else:
            v = math.sin(phase)
        k = (first + i) % len(buf)
        buf[k] += amp * envelope(t, length) * v


def render():
    bar = 4 * BEAT
    buf = [0.0] * int(round(BARS * bar * RATE))
    for b, (root, kind) in enumerate(CHORDS):
        start = b * bar
        notes = triad(root, kind)
        # Bass: the root an octave down on every beat.
        for beat in range(4):
            add_note(buf, start + beat * BEAT, BEAT * 0.9, freq(root - 12), 0.30, "square")
        # Pad: the chord held for the bar.
        for m in notes:
            add_note(buf, start, bar * 0.98, freq(m), 0.07)
        # Arpeggio: eighth notes up and down the chord an octave up.
        pattern = notes + [notes[0] + 12] + notes[::-1] + [notes[0] + 12]
        for i, m in enumerate(pattern):
            add_note(buf, start + i * BEAT / 2, BEAT / 2 * 0.8, freq(m + 12), 0.10)
    peak = max(abs(v) for v in buf) or 1.0
    scale = 0.6 * 32767 / peak
    return b"".join(struct.pack("<h", int(round(v * scale))) for v in buf)


def write_music(content_root):
    sounds = os.path.join(content_root, "sounds")
    os.makedirs(sounds, exist_ok=True)
    with wave.open(os.path.join(sounds, "music_loop.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(render())
    with open(os.path.join(sounds, "README.txt"), "w") as f:
        f.write(LICENCE)


if __name__ == "__main__":
    write_music(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
