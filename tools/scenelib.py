"""What the content generators in tools/ share: where they write, how a file is written and marked with the
tool that writes it, and PNG pictures.

Every generator writes under the project's root (paths such as "assets/scenes/Menu.json"), or under the
folder given as `--out DIR`, which tools/check_generated.py uses to regenerate everything in a scratch folder
and compare it with the committed files. A generator reads nothing but tools/ and its own constants.

Each JSON file names its tool under the top-level key "generator", which the game's loader passes over; each
PNG names it in a "Software" text chunk. The same input always gives the same
bytes, so committed files only change when their content does.
"""
import json
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
GENERATOR_KEY = "generator"


def _out_root():
    args = sys.argv[1:]
    if "--out" in args:
        i = args.index("--out")
        if i + 1 >= len(args):
            sys.exit("--out needs a folder")
        return pathlib.Path(args[i + 1]).resolve()
    return ROOT


OUT = _out_root()


def generator():
    """The running generator, as the files name it ("tools/gen_tracks.py")."""
    main = sys.modules.get("__main__")
    name = pathlib.Path(getattr(main, "__file__", "") or sys.argv[0]).name
    return f"tools/{name}"


def marked(rel, data):
    """`data` with the generator's name as its first key."""
    if not isinstance(data, dict):
        raise TypeError(f"{rel}: a generated JSON file is an object")
    return {GENERATOR_KEY: generator(), **data}


def json_text(data, compact=False):
    if compact:
        return json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n"
    return json.dumps(data, ensure_ascii=False, indent=1) + "\n"


def write_text(rel, text):
    path = OUT / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text.encode("utf-8"))
    return path


def write_bytes(rel, data):
    path = OUT / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    return path


def write_json(rel, data, compact=False, dumps=None):
    """Writes `data` marked with its generator; `dumps` replaces the standard layout (indent 1, or one line)."""
    data = marked(rel, data)
    return write_text(rel, dumps(data) + "\n" if dumps else json_text(data, compact))


# --------------------------------------------------------------------------- pictures

def png(width, height, rows, alpha=True):
    """8-bit rows, unfiltered, compressed at level 9. `rows` holds `height` rows top first, each `width` pixels
    of RGBA bytes (RGB when alpha is False)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    software = b"Software\x00" + generator().encode("ascii")
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", software) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_flat(width, height, rgba):
    """The same from one flat run of RGBA bytes, rows top first."""
    return png(width, height, (rgba[y * width * 4:(y + 1) * width * 4] for y in range(height)))


def png_of(width, height, pixel, alpha=True):
    """The same from `pixel(x, y)`, which gives an RGBA (or RGB) tuple."""
    return png(width, height, (b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)), alpha)
