#!/usr/bin/env python3
"""Writes the seed stores of racegame-fuzz-store to fuzz/corpus-store: files laid out as the game's store
writes them (the same table, layout version and journal mode), small enough for the fuzzer to mutate."""
import os
import sqlite3
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus-store")


def store(name, rows, page_size=1024):
    path = os.path.join(OUT, name)
    for side in ("", "-wal", "-shm", "-journal"):
        if os.path.exists(path + side):
            os.remove(path + side)
    db = sqlite3.connect(path)
    db.execute(f"PRAGMA page_size={page_size}")
    db.execute("CREATE TABLE prefs( key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) WITHOUT ROWID")
    db.execute("PRAGMA user_version=1")
    db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", rows)
    db.commit()
    db.execute("PRAGMA journal_mode=WAL")
    db.close()


def bits(f):
    return struct.unpack("<I", struct.pack("<f", f))[0]


def main():
    os.makedirs(OUT, exist_ok=True)
    store("empty.sqlite", [])
    store("wallet.sqlite", [("firstlogin", "string", "logedin"), ("Coin", "float", bits(3000.0)),
                            ("Gem", "float", bits(5.0)), ("Gas", "int", 15), ("0Pelak", "string", "192\u062838")])
    garage = [("firstlogin", "string", "logedin"), ("Coin", "float", bits(3000.0)), ("Gas", "int", 15)]
    for car in range(12):
        garage += [(f"{car}LastRims", "int", car % 3), (f"maxspeed{car}", "float", bits(200.0 + car)),
                   (f"{car}Pelak", "string", "192\u062838")]
    store("garage.sqlite", garage)
    return 0


if __name__ == "__main__":
    sys.exit(main())
