#!/usr/bin/python3
"""Checks the console's media files: sound formats and lengths, the display
face's tables and coverage, the icons, and that the committed files are what
their generators in tools/media/ produce.

Run: /usr/bin/python3 tests/media/check_media.py   (needs python3-fonttools)
"""

import math
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from fontTools.ttLib import TTFont

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "ui" / "assets"
ICONS = ROOT / "icons"
TOOLS = ROOT / "tools" / "media"
PYTHON = sys.executable

# name, frames, peak dBFS: the page's timings and mix rest on these.
SOUNDS = [
    ("beep.wav", 10389, -11.4),
    ("click.wav", 14205, -15.3),
    ("switch.wav", 81627, -17.5),
    ("switch_2.wav", 10389, -20.1),
    ("alarm.wav", 397112, -5.1),
]
FONT = ASSETS / "DS-DIGI.TTF"
EXTRA_CHARS = [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2030]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def read_wav(path):
    """Parse a RIFF WAVE file by hand: chunk order, format record, samples."""
    data = path.read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path.name}: not RIFF WAVE")
    riff_size = struct.unpack_from("<I", data, 4)[0]
    if riff_size + 8 != len(data):
        raise ValueError(f"{path.name}: RIFF size {riff_size} does not match file length {len(data)}")
    chunks, pos = {}, 12
    order = []
    while pos < len(data):
        tag, size = struct.unpack_from("<4sI", data, pos)
        chunks[tag] = data[pos + 8 : pos + 8 + size]
        order.append(tag)
        pos += 8 + size + (size & 1)
    fmt = struct.unpack("<HHIIHH", chunks[b"fmt "][:16])
    return order, fmt, chunks[b"data"]


def peak_dbfs(pcm):
    samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
    loudest = max(max(samples), -min(samples))
    return 20 * math.log10(loudest / 32768), samples


def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError(f"{path}: not a PNG")
    width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
    return width, height, depth, colour


class Sounds(unittest.TestCase):
    def test_format_length_and_level(self):
        for name, frames, peak in SOUNDS:
            with self.subTest(sound=name):
                order, fmt, pcm = read_wav(ASSETS / name)
                tag, channels, rate, byte_rate, block_align, bits = fmt
                self.assertEqual((tag, channels, rate, bits), (1, 2, 44100, 16))
                self.assertEqual((byte_rate, block_align), (176400, 4))
                self.assertEqual(len(pcm), frames * 4)
                self.assertEqual(order, [b"JUNK", b"fmt ", b"data", b"smpl", b"LIST"])
                level, _ = peak_dbfs(pcm)
                self.assertAlmostEqual(level, peak, delta=0.1)

    def test_beep_and_switch_2_differ(self):
        # Same length, different sounds: one must not be a copy of the other.
        _, _, beep = read_wav(ASSETS / "beep.wav")
        _, _, switch_2 = read_wav(ASSETS / "switch_2.wav")
        self.assertEqual(len(beep), len(switch_2))
        self.assertNotEqual(beep, switch_2)

    def test_alarm_loops_without_a_click(self):
        # Looping jumps from the last frame to the first: both ends must be
        # silent, or each repeat starts with a step in the waveform.
        _, _, pcm = read_wav(ASSETS / "alarm.wav")
        _, samples = peak_dbfs(pcm)
        edge = 441 * 2  # 10 ms of stereo samples
        self.assertEqual(max(abs(s) for s in samples[-edge:]), 0)
        self.assertEqual(samples[0], 0)

    def test_every_cue_ends_in_silence(self):
        # A cue cut off mid-waveform ends in a click.
        for name, _, _ in SOUNDS:
            with self.subTest(sound=name):
                _, _, pcm = read_wav(ASSETS / name)
                _, samples = peak_dbfs(pcm)
                self.assertLessEqual(max(abs(s) for s in samples[-8:]), 2)


class DisplayFace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(FONT)

    def test_truetype_outlines_and_names(self):
        font = self.font
        self.assertEqual(font.sfntVersion, "\x00\x01\x00\x00")
        self.assertIn("glyf", font)
        self.assertNotIn("CFF ", font)
        self.assertEqual(font["name"].getDebugName(1), "DS-DIGI")
        self.assertEqual(font["OS/2"].usWeightClass, 400)
        self.assertEqual(font["head"].unitsPerEm, 1100)
        self.assertEqual((font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap), (900, -200, 0))

    def test_covers_printable_ascii_and_extras(self):
        cmap = self.font.getBestCmap()
        wanted = list(range(0x20, 0x7F)) + EXTRA_CHARS
        missing = [f"U+{cp:04X}" for cp in wanted if cp not in cmap]
        self.assertEqual(missing, [])

    def test_visible_characters_have_outlines(self):
        cmap, glyf = self.font.getBestCmap(), self.font["glyf"]
        empty = [chr(cp) for cp in list(range(0x21, 0x7F)) + EXTRA_CHARS if glyf[cmap[cp]].numberOfContours == 0]
        self.assertEqual(empty, [])

    def test_display_cells(self):
        # The display gives each digit a 48 px cell and each colon 25 px at
        # 96 px: digits must share one advance that fits, and the colon must
        # fit its narrower cell, or the text spills and stops being centred.
        cmap, hmtx = self.font.getBestCmap(), self.font["hmtx"]
        upm = self.font["head"].unitsPerEm
        digit_advances = {hmtx[cmap[ord(d)]][0] for d in "0123456789"}
        self.assertEqual(len(digit_advances), 1)
        self.assertLessEqual(digit_advances.pop() * 96 / upm, 48)
        self.assertLessEqual(hmtx[cmap[ord(":")]][0] * 96 / upm, 25)
        glyf = self.font["glyf"]
        for d in "0123456789:":
            with self.subTest(char=d):
                g = glyf[cmap[ord(d)]]
                self.assertGreaterEqual(g.xMin, 0)
                self.assertLessEqual(g.xMax, hmtx[cmap[ord(d)]][0])


class Icons(unittest.TestCase):
    def test_hicolor_sizes(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = ICONS / "hicolor" / f"{size}x{size}" / "apps" / "countdeck.png"
                self.assertEqual(png_size(path), (size, size, 8, 6))

    def test_window_icon_is_raw_straight_rgba(self):
        rgba = (ICONS / "window-icon-32.rgba").read_bytes()
        self.assertEqual(len(rgba), 32 * 32 * 4)

        def pixel(x, y):
            return tuple(rgba[(y * 32 + x) * 4 : (y * 32 + x) * 4 + 4])

        self.assertEqual(pixel(0, 0)[3], 0)  # round emblem: corners clear
        r, g, b, a = pixel(7, 16)  # orange lamp, fully opaque
        self.assertEqual(a, 255)
        self.assertGreater(r, 200)
        self.assertLess(b, 80)
        # Straight alpha: the half-covered rim pixel keeps the rim's colour
        # (#15170f) instead of being darkened by its coverage.
        r, g, b, a = pixel(0, 16)
        self.assertTrue(0 < a < 255)
        for got, want in zip((r, g, b), (0x15, 0x17, 0x0F)):
            self.assertAlmostEqual(got, want, delta=3)

    @unittest.skipUnless(shutil.which("convert"), "ImageMagick not installed")
    def test_window_icon_tool_decodes_like_imagemagick(self):
        # An independent PNG decoder must see the same pixels.
        png = ICONS / "hicolor" / "32x32" / "apps" / "countdeck.png"
        theirs = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
        self.assertEqual((ICONS / "window-icon-32.rgba").read_bytes(), theirs)

    def test_svgs_are_well_formed(self):
        for path in (ICONS / "countdeck.svg", ICONS / "countdeck-small.svg", ROOT / "ui" / "public" / "kiln.svg"):
            with self.subTest(svg=path.name):
                self.assertEqual(ET.parse(path).getroot().tag, "{http://www.w3.org/2000/svg}svg")


class Regeneration(unittest.TestCase):
    """The committed outputs are exactly what the committed scripts make."""

    def test_sounds(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([PYTHON, TOOLS / "make_sounds.py", out], check=True, capture_output=True)
            for name, _, _ in SOUNDS:
                with self.subTest(sound=name):
                    self.assertEqual((Path(out) / name).read_bytes(), (ASSETS / name).read_bytes())

    def test_font(self):
        with tempfile.TemporaryDirectory() as out:
            target = Path(out) / "face.ttf"
            subprocess.run([PYTHON, TOOLS / "make_font.py", target], check=True, capture_output=True)
            self.assertEqual(target.read_bytes(), FONT.read_bytes())

    def test_window_icon(self):
        # The build calls the tool with only the output; both forms must give
        # the committed bytes.
        png = ICONS / "hicolor" / "32x32" / "apps" / "countdeck.png"
        for args in ([png], []):
            with self.subTest(args=len(args)), tempfile.TemporaryDirectory() as out:
                target = Path(out) / "icon.rgba"
                subprocess.run([PYTHON, TOOLS / "window-icon-rgba", *args, target], check=True, capture_output=True)
                self.assertEqual(target.read_bytes(), (ICONS / "window-icon-32.rgba").read_bytes())

    def test_window_icon_tool_rejects_wrong_input(self):
        with tempfile.TemporaryDirectory() as out:
            cases = [
                ("not a png", b"hello", "not a PNG"),
                ("wrong size", (ICONS / "hicolor" / "48x48" / "apps" / "countdeck.png").read_bytes(), "48x48"),
            ]
            for label, data, message in cases:
                with self.subTest(case=label):
                    source = Path(out) / "in.png"
                    source.write_bytes(data)
                    run = subprocess.run(
                        [PYTHON, TOOLS / "window-icon-rgba", source, Path(out) / "o.rgba"], capture_output=True, text=True
                    )
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(message, run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
