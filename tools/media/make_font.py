#!/usr/bin/python3
"""Build the display face DS-DIGI (ui/assets/DS-DIGI.TTF).

A slanted segment-display face like a classic LCD: digits use the seven
outer and middle segments only, letters and symbols add the centre verticals
and the four diagonals of a fourteen-segment cell. Each segment is a convex
polygon; neighbours tile the cell exactly and are then shrunk by a small gap,
so the joints come out as clean mitred slits.

Digits share one advance (the display lays them out in fixed cells and must
not jitter as they change); the colon is narrow, to sit centred in its own
narrower cell. Output is deterministic (fixed timestamps).

Usage: /usr/bin/python3 tools/media/make_font.py [OUT_FILE]
"""

import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "DS-DIGI"
STYLE = "Regular"
VERSION = "0.1.0"
# Fixed, so that a rebuild gives the same bytes.
BUILD_DATE = "Tue Dec 15 00:00:00 2026"

UPM = 1100
ASCENT, DESCENT = 900, -200
ADVANCE = 550  # one cell for every character except the narrow ones
NARROW = 275  # the colon's cell
SLANT = 0.12  # horizontal shift per unit of height (about 7 degrees)

# The segment cell, before slanting: x from LEFT to LEFT + W, y from 0 to H.
W, H = 380, 720
LEFT = 62
T = 80  # stroke
GAP = 9  # half the slit between two segments
MID = H / 2

# --- geometry ---------------------------------------------------------------


def line_through(p, q):
    """Line as (a, b, c) with a*x + b*y = c."""
    a, b = q[1] - p[1], p[0] - q[0]
    return a, b, a * p[0] + b * p[1]


def intersect(l1, l2):
    a1, b1, c1 = l1
    a2, b2, c2 = l2
    det = a1 * b2 - a2 * b1
    return ((c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det)


def signed_area(poly):
    return sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(poly, poly[1:] + poly[:1])) / 2


def inset(poly, d):
    """Shrink a convex polygon by moving each edge inward by d."""
    if signed_area(poly) < 0:
        poly = poly[::-1]
    lines = []
    for p, q in zip(poly, poly[1:] + poly[:1]):
        ex, ey = q[0] - p[0], q[1] - p[1]
        length = (ex * ex + ey * ey) ** 0.5
        nx, ny = -ey / length * d, ex / length * d  # left normal = inward for CCW
        lines.append(line_through((p[0] + nx, p[1] + ny), (q[0] + nx, q[1] + ny)))
    return [intersect(lines[i - 1], lines[i]) for i in range(len(lines))]


def shift(poly, dx=0.0, dy=0.0):
    return [(x + dx, y + dy) for x, y in poly]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# Outer corners and middle junction points of the cell (unslanted, origin 0).
HT = T / 2
L, R = 0.0, float(W)

SEGMENTS = {
    # Outer horizontals: mitred at the corners.
    "a": [(L, H), (R, H), (R - T, H - T), (L + T, H - T)],
    "d": [(L, 0), (L + T, T), (R - T, T), (R, 0)],
    # Outer verticals: mitred at the corners, pointed at the middle.
    "f": [(L, H), (L + T, H - T), (L + T, MID + HT), (L + HT, MID), (L, MID + HT)],
    "e": [(L, 0), (L, MID - HT), (L + HT, MID), (L + T, MID - HT), (L + T, T)],
    "b": [(R, H), (R, MID + HT), (R - HT, MID), (R - T, MID + HT), (R - T, H - T)],
    "c": [(R, 0), (R - T, T), (R - T, MID - HT), (R - HT, MID), (R, MID - HT)],
    # Middle bar whole (digits) and in two halves (fourteen-segment forms).
    "g": [(L + HT, MID), (L + T, MID + HT), (R - T, MID + HT), (R - HT, MID), (R - T, MID - HT), (L + T, MID - HT)],
    "g1": [(L + HT, MID), (L + T, MID + HT), (W / 2, MID + HT), (W / 2, MID - HT), (L + T, MID - HT)],
    "g2": [(W / 2, MID + HT), (R - T, MID + HT), (R - HT, MID), (R - T, MID - HT), (W / 2, MID - HT)],
}

# Centre verticals and diagonals live in the four inner windows of the cell;
# they are thinner than the outer segments so the narrow windows stay open.
_CX = W / 2
TC = T * 0.7  # centre stroke
SEGMENTS["vt"] = [(_CX - TC / 2, H - T), (_CX + TC / 2, H - T), (_CX + TC / 2, MID + HT), (_CX - TC / 2, MID + HT)]
SEGMENTS["vb"] = [(_CX - TC / 2, MID - HT), (_CX + TC / 2, MID - HT), (_CX + TC / 2, T), (_CX - TC / 2, T)]


def clip(poly, a, b, c):
    """Keep the part of a convex polygon where a*x + b*y <= c."""
    out = []
    for p, q in zip(poly, poly[1:] + poly[:1]):
        fp, fq = a * p[0] + b * p[1] - c, a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if (fp < 0 < fq) or (fq < 0 < fp):
            t = fp / (fp - fq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def _diagonal(x0, y0, x1, y1, width):
    """A bar of the given width from corner (x0, y0) of an inner window to
    the opposite corner (x1, y1), cut off by the window's edges."""
    window = rect(min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length, dx / length
    c = nx * x0 + ny * y0
    band = clip(window, nx, ny, c + width / 2)
    return clip(band, -nx, -ny, -(c - width / 2))


_IN_L, _IN_R = L + T + GAP, R - T - GAP
# Diagonals run into the cell centre: stopping at the centre vertical would
# leave them almost upright in a cell this narrow.
_C_L, _C_R = _CX - GAP, _CX + GAP
_TOP_IN, _BOT_IN = H - T - GAP, T + GAP
_MID_T, _MID_B = MID + HT + GAP, MID - HT - GAP
_DW = TC
SEGMENTS["dtl"] = _diagonal(_IN_L, _TOP_IN, _C_L, _MID_T, _DW)
SEGMENTS["dtr"] = _diagonal(_IN_R, _TOP_IN, _C_R, _MID_T, _DW)
SEGMENTS["dbl"] = _diagonal(_IN_L, _BOT_IN, _C_L, _MID_B, _DW)
SEGMENTS["dbr"] = _diagonal(_IN_R, _BOT_IN, _C_R, _MID_B, _DW)

# Free-standing marks, in cell coordinates.
DOT = T + 10
SEGMENTS["dot"] = rect(_CX - DOT / 2, 0, _CX + DOT / 2, DOT)
SEGMENTS["dot_hi"] = rect(_CX - DOT / 2, MID + 90, _CX + DOT / 2, MID + 90 + DOT)
SEGMENTS["comma"] = [(_CX - DOT / 2, DOT), (_CX + DOT / 2, DOT), (_CX + DOT / 2, 0), (_CX - DOT / 2 - 40, -150)]
SEGMENTS["tick"] = rect(_CX - T / 2, H - 200, _CX + T / 2, H)
SEGMENTS["tick_l"] = shift(SEGMENTS["tick"], -70)
SEGMENTS["tick_r"] = shift(SEGMENTS["tick"], 70)
SEGMENTS["bullet"] = rect(_CX - 70, MID - 70, _CX + 70, MID + 70)
SEGMENTS["o_small"] = rect(R - 80, 0, R + 40, 120)
SEGMENTS["em"] = [(-LEFT + 10, MID + HT), (W + LEFT - 10, MID + HT), (W + LEFT - 10, MID - HT), (-LEFT + 10, MID - HT)]

# Segments that are cut by the gap; marks stand alone and keep their size.
_TILED = {"a", "b", "c", "d", "e", "f", "g", "g1", "g2", "vt", "vb"}


# --- character table --------------------------------------------------------

DIGITS = {
    "0": "a b c d e f",
    "1": "b c",
    "2": "a b g e d",
    "3": "a b g c d",
    "4": "f g b c",
    "5": "a f g c d",
    "6": "a f g e c d",
    "7": "a b c",
    "8": "a b c d e f g",
    "9": "a b c d f g",
}

UPPER = {
    "A": "a b c e f g",
    "B": "a b c d g2 vt vb",
    "C": "a d e f",
    "D": "a b c d vt vb",
    "E": "a d e f g1 g2",
    "F": "a e f g1",
    "G": "a c d e f g2",
    "H": "b c e f g",
    "I": "a d vt vb",
    "J": "b c d e",
    "K": "e f g1 dtr dbr",
    "L": "d e f",
    "M": "b c e f dtl dtr",
    "N": "b c e f dtl dbr",
    "O": "a b c d e f",
    "P": "a b e f g",
    "Q": "a b c d e f dbr",
    "R": "a b e f g dbr",
    "S": "a c d f g",
    "T": "a vt vb",
    "U": "b c d e f",
    "V": "e f dbl dtr",
    "W": "b c e f dbl dbr",
    "X": "dtl dtr dbl dbr",
    "Y": "dtl dtr vb",
    "Z": "a d dtr dbl",
}

# Lower case takes the classic seven-segment small forms where they exist.
LOWER_OWN = {
    "a": "a b c d e g",
    "b": "c d e f g",
    "c": "d e g",
    "d": "b c d e g",
    "e": "a b d e f g",
    "g": "a b c d f g",
    "h": "c e f g",
    "i": "vb",
    "j": "b c d",
    "l": "vt vb",
    "n": "c e g",
    "o": "c d e g",
    "q": "a b c f g",
    "r": "e g",
    "t": "d e f g",
    "u": "c d e",
}

SYMBOLS = {
    " ": "",
    "!": "vt dot",
    '"': "tick_l tick_r",
    "#": "b c d g vt vb",
    "$": "a c d f g vt vb",
    "%": "f c dtr dbl",
    "&": "a d e g1 vt dtr dbr",
    "'": "tick",
    "(": "dtr dbr",
    ")": "dtl dbl",
    "*": "g vt vb dtl dtr dbl dbr",
    "+": "g vt vb",
    ",": "comma",
    "-": "g",
    ".": "dot",
    "/": "dtr dbl",
    ":": "",  # drawn apart: narrow cell
    ";": "dot_hi comma",
    "<": "dtr dbr",
    "=": "g d",
    ">": "dtl dbl",
    "?": "a b g2 vb",
    "@": "a b d e f g2 vt",
    "[": "a d e f",
    "\\": "dtl dbr",
    "]": "a b c d",
    "^": "dbl dbr",
    "_": "d",
    "`": "dtl",
    "{": "a d g1 vt vb",
    "|": "vt vb",
    "}": "a d g2 vt vb",
    "~": "g1 dtr",
    "\u2013": "g",
    "\u2014": "em",
    "\u2018": "tick",
    "\u2019": "tick",
    "\u201c": "tick_l tick_r",
    "\u201d": "tick_l tick_r",
    "\u2022": "bullet",
    "\u2030": "f c dtr dbl o_small",
}


def character_table():
    table = {}
    table.update(SYMBOLS)
    table.update(DIGITS)
    table.update(UPPER)
    for ch in "abcdefghijklmnopqrstuvwxyz":
        table[ch] = LOWER_OWN.get(ch, UPPER[ch.upper()])
    return table


# --- outlines ---------------------------------------------------------------


def slant(poly):
    return [(x + SLANT * y, y) for x, y in poly]


def segment_outline(name):
    poly = SEGMENTS[name]
    return inset(poly, GAP) if name in _TILED else poly


def draw(pen, polygons, dx):
    for poly in polygons:
        pts = [(round(x + dx), round(y)) for x, y in slant(poly)]
        # TrueType fills clockwise contours.
        if signed_area(pts) > 0:
            pts = pts[::-1]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()


def glyph_for(spec):
    pen = TTGlyphPen(None)
    draw(pen, [segment_outline(n) for n in spec.split()], LEFT)
    return pen.glyph()


def colon_glyph():
    pen = TTGlyphPen(None)
    size = DOT
    dots = [rect(0, MID - 180 - size / 2, size, MID - 180 + size / 2), rect(0, MID + 180 - size / 2, size, MID + 180 + size / 2)]
    # Centre the slanted pair in the narrow cell.
    xs = [x for d in dots for x, _ in slant(d)]
    dx = (NARROW - (max(xs) - min(xs))) / 2 - min(xs)
    draw(pen, dots, dx)
    return pen.glyph()


def notdef_glyph():
    pen = TTGlyphPen(None)
    outer = rect(LEFT, 0, LEFT + W, H)
    inner = rect(LEFT + 60, 60, LEFT + W - 60, H - 60)
    for poly, clockwise in ((outer, True), (inner, False)):
        pts = [(round(x), round(y)) for x, y in poly]
        if (signed_area(pts) < 0) != clockwise:
            pts = pts[::-1]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def glyph_name(ch):
    cp = ord(ch)
    return "space" if ch == " " else f"uni{cp:04X}"


def build(out_path):
    table = character_table()
    chars = sorted(table, key=ord)
    glyphs, cmap = {}, {}
    glyphs[".notdef"] = notdef_glyph()
    for ch in chars:
        name = glyph_name(ch)
        glyphs[name] = colon_glyph() if ch == ":" else glyph_for(table[ch])
        cmap[ord(ch)] = name
    order = [".notdef"] + [glyph_name(ch) for ch in chars]

    fb = FontBuilder(UPM, isTTF=True)
    stamp = timestampFromString(BUILD_DATE)
    fb.updateHead(created=stamp, modified=stamp, fontRevision=0.1)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    hmtx = {}
    for name in order:
        adv = NARROW if name == glyph_name(":") else ADVANCE
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        hmtx[name] = (adv, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(hmtx)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    fb.setupNameTable(
        {
            "familyName": FAMILY,
            "styleName": STYLE,
            "uniqueFontIdentifier": f"{FAMILY}-{STYLE};{VERSION}",
            "fullName": f"{FAMILY} {STYLE}",
            "psName": f"{FAMILY}-{STYLE}",
            "version": f"Version {VERSION}",
            "description": "Segment-display face of the VXT-52 Control Unit",
        }
    )
    fb.setupOS2(
        version=4,
        sTypoAscender=ASCENT,
        sTypoDescender=DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=-DESCENT,
        usWeightClass=400,
        fsType=0,  # our own face: installable, no embedding limits
        fsSelection=0x40 | 0x80,  # REGULAR, USE_TYPO_METRICS
        achVendID="VXT5",
        sxHeight=round(MID),
        sCapHeight=H,
        xAvgCharWidth=ADVANCE,
    )
    fb.setupPost(isFixedPitch=0, italicAngle=0, underlinePosition=-120, underlineThickness=60)
    fb.font["head"].macStyle = 0
    out_path.parent.mkdir(parents=True, exist_ok=True)
    fb.font.recalcTimestamp = False
    fb.save(str(out_path))
    return len(order)


def main(argv):
    out = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2] / "ui" / "assets" / "DS-DIGI.TTF"
    count = build(out)
    print(f"{out}: {count} glyphs")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
