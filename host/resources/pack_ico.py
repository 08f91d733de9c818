#!/usr/bin/env python3
"""Packs PNG images (32-bit RGBA, one per size) into a Windows .ico file.

Usage: pack_ico.py OUTPUT.ico IMAGE.png...  The images are the SVG icon rendered at 16, 24, 32,
48, 64, 72, 96, 128 and 256 pixels; every entry is stored PNG-compressed, which Windows reads
from Vista on.
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main(output, inputs):
    images = [open(path, "rb").read() for path in inputs]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    for data in images:
        width, height = png_size(data)
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                 len(data), offset)
        offset += len(data)
    with open(output, "wb") as out:
        out.write(header + directory + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
