#!/usr/bin/env python3
"""Regenerates every generated file into a scratch folder and compares it with the committed one. The
generators run from a copy of tools/ alone, so one that reads anything outside tools/ fails here.

The generators checked are the tools/gen_*.py written in Python alone, which write through tools/scenelib.py
(scenes, templates, materials, meshes, pictures). Sound and music renderers hand their work to outside
programs (subprocess), whose output is not byte-for-byte repeatable (an Ogg encoder stamps each stream with
a random serial number), and stay out.

    python3 tools/check_generated.py     # exit 1, with the files named, when anything differs

A difference means a generator was changed without running it, or a generated file was edited by hand: run
the generator named in the file ("generator" key, a model's asset generator, or a PNG's "Software" text) and
commit what it writes. A committed scene, model or picture that names a generator which no longer writes it
is reported too.
"""
import json
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

TOOLS = pathlib.Path(__file__).resolve().parent
ROOT = TOOLS.parent
CONTENT = ("assets", "tests/data/assets")


def checked_generators(folder):
    return [t for t in sorted(folder.glob("gen_*.py")) if "subprocess" not in t.read_text(encoding="utf-8")]


def regenerate(scratch, out):
    tools = scratch / "tools"
    shutil.copytree(TOOLS, tools, ignore=shutil.ignore_patterns("__pycache__"))
    for tool in checked_generators(tools):
        run = subprocess.run([sys.executable, "-B", str(tool), "--out", str(out)], cwd=scratch,
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{tool.name} failed:\n{run.stdout}{run.stderr}")


def named_generator(path):
    """The tool a content file names: a JSON file's "generator" key, a model's asset generator, a PNG's
    "Software" text."""
    try:
        data = path.read_bytes()
        if path.suffix == ".json":
            doc = json.loads(data.decode("utf-8"))
            return doc.get("generator") if isinstance(doc, dict) else None
        if path.suffix == ".glb":
            length, kind = struct.unpack_from("<I4s", data, 12)
            doc = json.loads(data[20:20 + length].decode("utf-8")) if kind == b"JSON" else {}
            return doc.get("asset", {}).get("generator")
        if path.suffix == ".png":
            at = 8
            while at + 8 <= len(data):
                length, kind = struct.unpack_from(">I4s", data, at)
                if kind == b"tEXt":
                    key, _, value = data[at + 8:at + 8 + length].partition(b"\0")
                    if key == b"Software":
                        return value.decode("latin-1")
                at += 12 + length
    except (OSError, ValueError, struct.error, AttributeError):
        return None
    return None


def main():
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "out"
        regenerate(pathlib.Path(tmp), out)
        written = sorted(p.relative_to(out) for p in out.rglob("*") if p.is_file())
        for rel in written:
            committed = ROOT / rel
            if not committed.is_file():
                problems.append(f"not committed: {rel}")
            elif committed.read_bytes() != (out / rel).read_bytes():
                problems.append(f"differs from its generator's output: {rel}")
        written = set(written)
        for folder in CONTENT:
            for path in sorted(p for p in (ROOT / folder).rglob("*") if p.suffix in (".json", ".glb", ".png")):
                rel = path.relative_to(ROOT)
                tool = named_generator(path)
                if tool and rel not in written:
                    problems.append(f"names {tool}, which no longer writes it: {rel}")
    for p in problems:
        print(p)
    print(f"{len(written)} generated files checked, {len(problems)} out of date")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
