"""PNG pictures for the generated content: 8-bit rows, unfiltered, compressed at level 9 (the same input
always gives the same bytes, so committed pictures only change when their pixels do)."""
import struct
import zlib


def png(width, height, rows, alpha=True):
    """`rows` holds `height` rows top first, each `width` pixels of RGBA bytes (RGB when alpha is False)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png_flat(width, height, rgba):
    """The same from one flat run of RGBA bytes, rows top first."""
    return png(width, height, (rgba[y * width * 4:(y + 1) * width * 4] for y in range(height)))
