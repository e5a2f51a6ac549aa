#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/).

PNG and bitmap seeds are small pictures made here from scratch, preset and
skin seeds short texts; the other targets read their inputs through a byte
reader, so their seeds are short deterministic byte strings that reach the
main paths.
"""
import os
import random
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def chunk(kind, body):
    data = kind + body
    return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


def png_seeds():
    seeds = {}
    seeds["grey8"] = png(5, 3, 8, 0, [bytes((x * 50 + y * 20) % 256 for x in range(5)) for y in range(3)])
    seeds["grey1"] = png(9, 2, 1, 0, [b"\xa5\x80", b"\x3c\x00"])
    seeds["rgb8"] = png(4, 4, 8, 2, [bytes((x * 60 + c * 80 + y) % 256 for x in range(4) for c in range(3))
                                     for y in range(4)])
    seeds["rgba16"] = png(2, 2, 16, 6, [bytes((x * 97 + c * 31 + y * 7) % 256 for x in range(2) for c in range(8))
                                        for y in range(2)])
    seeds["greya8"] = png(3, 2, 8, 4, [bytes([10, 255, 128, 0, 250, 77]), bytes([0, 0, 60, 128, 200, 255])])
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9]))
    seeds["palette4"] = png(3, 3, 4, 3, [b"\x01\x20", b"\x32\x10", b"\x00\x30"], palette)
    seeds["palette_trns"] = png(2, 2, 8, 3, [b"\x00\x01", b"\x02\x03"], palette + chunk(b"tRNS", b"\x00\x80"))
    seeds["rgb_trns"] = png(2, 1, 8, 2, [b"\x01\x02\x03\x04\x05\x06"], chunk(b"tRNS", b"\x00\x01\x00\x02\x00\x03"))
    seeds["truncated"] = seeds["rgb8"][:40]
    return seeds


def bmp(width, height, bits, palette, rows):
    stride = ((width * bits + 31) // 32) * 4
    pixels = b"".join(row.ljust(stride, b"\x00") for row in rows)
    table = b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, len(palette), 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


def skin_seeds():
    return {
        "ini": b"Main\\ABack\\B[Main]\nBack = 10, 20 ; where it goes\nColor=255,128,7\nSize = 300px\n[other]\nName =  Plain \n",
        "ini_empty_key": b"\\A\\B[]\n= 5\n;only a comment\n",
        "bmp24": bmp(2, 2, 24, [], [b"\x00\x00\xff\xff\xff\xff", b"\x10\x20\x30\x40\x50\x60"]),
        "bmp8": bmp(3, 1, 8, [(0, 0, 0), (255, 0, 0), (0, 255, 0)], [b"\x00\x01\x02"]),
        "bmp1": bmp(9, 2, 1, [(0, 0, 0), (255, 255, 255)], [b"\xa5\x80", b"\x3c\x00"]),
        "bmp_short": bmp(4, 4, 24, [], [b"\x01" * 12] * 4)[:70],
    }


def preset_seeds():
    return {
        "filter": b"Clarivex\n\tRadius : 4\n\tEdgeSharpness : 55\n\tLineContrast : 321\n\tNoiseLevel : 2.5\n"
                  b"\tNoiseFactor : 150\n\tPreventNoiseAmplification : False\n\tRemoveJPEG : True\n",
        "odd": b"Other\n\tRadius : 15\n\tNoiseLevel : 60\nno separator\n\tRemoveJPEG : maybe\n\tradius : 3\n"
               b"\tNoiseFactor : -7abc\n\tEdgeSharpness :\n",
        "crlf": b"Clarivex\r\n\tRadius : 9\r\n\tNoiseLevel : 1e1\r\n\tLineContrast : 99999999999\r\n",
    }


def byte_seeds(name, count, length, rng):
    return {"%s%02d" % (name, i): bytes(rng.randrange(256) for _ in range(length + i * 7)) for i in range(count)}


def main():
    rng = random.Random(20251229)
    corpora = {
        "PngFuzz": png_seeds(),
        "ParametersFuzz": dict(byte_seeds("text", 3, 24, rng), **{
            "int": b"\x01\x00\x00\x00\x00\xff\xff\xff\x7f" + b"  -42abc",
            "float": b"\x01\x05\x00\x00\x00\x05\x00\x00\x00" + b"+12.5e1",
            "registry": b"\x00\x04" + b"\x00\x00\x04\x04\x07\x00\x00\x00" + b"\x01\x01\x04\x00\x00\x20\x41"
                        + b"\x02\x02\x03abc" + b"\x03\x04\x04\xf4\x01\x00\x00",
        }),
        "HostImageFuzz": byte_seeds("record", 6, 90, rng),
        "FilterEntryFuzz": byte_seeds("run", 6, 120, rng),
        "RowGraphFuzz": byte_seeds("graph", 8, 64, rng),
        "SharpenEngineFuzz": byte_seeds("engine", 6, 96, rng),
        "LayerBlendFuzz": byte_seeds("blend", 8, 80, rng),
        "ResampleFuzz": byte_seeds("resample", 8, 80, rng),
        "PresetsFuzz": preset_seeds(),
        "SkinFileFuzz": skin_seeds(),
    }
    for target, seeds in corpora.items():
        folder = os.path.join(ROOT, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
