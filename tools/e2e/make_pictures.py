#!/usr/bin/env python3
"""Writes two small, colourful 24-bit BMP pictures for the end-to-end run:
sunset.bmp and forest.bmp in the folder given as the first argument."""
import math
import struct
import sys


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def sunset(x, y):
    # Sky from purple to orange, a yellow sun, dark sea below.
    if y > 70:
        return (20, 30, 80 + (y - 70) * 2)
    if (x - 48) ** 2 + (y - 60) ** 2 < 18 ** 2:
        return (255, 230, 60)
    t = y / 70
    return (int(120 + 135 * t), int(40 + 100 * t), int(160 - 130 * t))


def forest(x, y):
    # Blue sky, green hills with darker trees.
    hill = 50 + 12 * math.sin(x / 9)
    if y < hill:
        return (110, 170, 250)
    if (x // 12) % 2 == 0 and y < hill + 20:
        return (20, 90, 30)
    return (60, 160 - y // 2, 60)


folder = sys.argv[1]
write_bmp(f"{folder}/sunset.bmp", 96, 96, sunset)
write_bmp(f"{folder}/forest.bmp", 96, 96, forest)
