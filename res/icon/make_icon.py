#!/usr/bin/env python3
"""Regenerates res/Achsprobe.ico from the pixel files beside this script.

Each pixel file holds one character per pixel; lines starting with '#' are
comments. The icon has 16 colours (4 bits per pixel) with the standard
16-colour palette, and '.' is transparent. Run it after editing a pixel
file and commit the new .ico: the build itself does not need Python.
"""
import pathlib
import struct

# Character -> (palette index, (red, green, blue)), in palette order.
PALETTE = {
    "K": (0, (0x00, 0x00, 0x00)),   # black
    "r": (1, (0x80, 0x00, 0x00)),   # dark red
    "g": (2, (0x00, 0x80, 0x00)),   # dark green
    "y": (3, (0x80, 0x80, 0x00)),   # dark yellow
    "b": (4, (0x00, 0x00, 0x80)),   # dark blue
    "m": (5, (0x80, 0x00, 0x80)),   # dark magenta
    "c": (6, (0x00, 0x80, 0x80)),   # dark cyan
    "s": (7, (0xC0, 0xC0, 0xC0)),   # light grey
    "d": (8, (0x80, 0x80, 0x80)),   # dark grey
    "R": (9, (0xFF, 0x00, 0x00)),   # red
    "G": (10, (0x00, 0xFF, 0x00)),  # green
    "Y": (11, (0xFF, 0xFF, 0x00)),  # yellow
    "B": (12, (0x00, 0x00, 0xFF)),  # blue
    "M": (13, (0xFF, 0x00, 0xFF)),  # magenta
    "C": (14, (0x00, 0xFF, 0xFF)),  # cyan
    "W": (15, (0xFF, 0xFF, 0xFF)),  # white
}
TRANSPARENT = "."
SIZES = (32, 16)
HERE = pathlib.Path(__file__).resolve().parent
OUTPUT = HERE.parent / "Achsprobe.ico"


def read_pixels(size):
    path = HERE / f"{size}x{size}.txt"
    rows = [line.rstrip("\n") for line in path.read_text().splitlines()
            if line and not line.startswith("#")]
    if len(rows) != size or any(len(row) != size for row in rows):
        raise SystemExit(f"{path}: expected {size} rows of {size} pixels")
    for row in rows:
        for ch in row:
            if ch != TRANSPARENT and ch not in PALETTE:
                raise SystemExit(f"{path}: unknown pixel character {ch!r}")
    return rows


def padded(row_bytes):
    # Bitmap rows are padded to 4 bytes.
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def dib(rows):
    """BITMAPINFOHEADER, palette, colour bits and mask, rows bottom-up."""
    size = len(rows)
    colour = b""
    mask = b""
    for row in reversed(rows):
        indices = [0 if ch == TRANSPARENT else PALETTE[ch][0] for ch in row]
        colour += padded(bytes((indices[i] << 4) | indices[i + 1]
                               for i in range(0, size, 2)))
        bits = [1 if ch == TRANSPARENT else 0 for ch in row]
        mask += padded(bytes(sum(bits[i + j] << (7 - j) for j in range(8))
                             for i in range(0, size, 8)))
    # The height counts colour bits and mask together.
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0)
                       for _, (r, g, b) in sorted(PALETTE.values()))
    return header + palette + colour + mask


def main():
    images = [(size, dib(read_pixels(size))) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4,
                                 len(data), offset)
        offset += len(data)
    OUTPUT.write_bytes(directory + b"".join(data for _, data in images))
    print(f"wrote {OUTPUT}")


if __name__ == "__main__":
    main()
