#!/usr/bin/env python3
"""Writes the seed corpus of racegame-fuzz-scene into the folder given (default /tmp/scene-seeds): every
shipped scene file behind the byte "0" and every template file behind the byte "1", the harness's choice
of how to load the rest."""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/scene-seeds"
os.makedirs(out, exist_ok=True)
count = 0
for kind, mark in (("scenes", b"0"), ("templates", b"1")):
    for folder, _, files in os.walk(os.path.join(ROOT, kind)):
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            rel = os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "_")
            with open(os.path.join(out, rel), "wb") as f:
                f.write(mark + data)
            count += 1
print(f"{count} seeds in {out}")
