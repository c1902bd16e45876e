#!/usr/bin/python3
"""Compares two sets of screenshots (tools/look/shoot_states.py), picture by picture: the largest
difference of any pixel in any colour channel (0-255) and the share of pixels that differ at all.
Writes a difference picture per pair (differing pixels in white) beside the second set.

Usage: tools/look/compare_shots.py BEFORE_DIR AFTER_DIR [--max-difference N] [--max-share PERCENT]
Exits 1 when a picture is missing, has another size, or exceeds either limit.
"""
import argparse
import os
import subprocess
import sys


def magick(*args):
    return subprocess.run(["convert", *args], check=True, capture_output=True, text=True).stdout


def size(path):
    return magick(path, "-format", "%w×%h", "info:")


def compare(before, after, difference_picture):
    """(largest channel difference 0-255, share of differing pixels in %)."""
    # Per pixel, the largest of the three channel differences.
    magick(before, after, "-alpha", "off", "-compose", "difference", "-composite", "-separate",
           "-evaluate-sequence", "max", "-depth", "8", difference_picture)
    largest = float(magick(difference_picture, "-format", "%[fx:maxima*255]", "info:"))
    share = float(magick(difference_picture, "-threshold", "0", "-format", "%[fx:mean*100]",
                         "info:"))
    magick(difference_picture, "-threshold", "0", difference_picture)
    return round(largest), share


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--max-difference", type=int, default=255)
    parser.add_argument("--max-share", type=float, default=100.0)
    args = parser.parse_args()
    names = sorted(n for n in os.listdir(args.before) if n.endswith(".png"))
    if not names:
        sys.exit(f"no pictures in {args.before}")
    failed = False
    print(f"| Picture | largest difference (0-255) | pixels differing |")
    print("|---|---|---|")
    for name in names:
        before, after = os.path.join(args.before, name), os.path.join(args.after, name)
        if not os.path.exists(after):
            print(f"| {name} | missing | |")
            failed = True
            continue
        if size(before) != size(after):
            print(f"| {name} | size {size(before)} vs {size(after)} | |")
            failed = True
            continue
        stem = os.path.splitext(name)[0]
        largest, share = compare(before, after, os.path.join(args.after, f"{stem}.diff.gif"))
        over = largest > args.max_difference or share > args.max_share
        failed |= over
        print(f"| {name} | {largest} | {share:.3f} %{' **over the limit**' if over else ''} |")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
