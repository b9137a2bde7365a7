#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (run once; the files are committed)."""
import os

here = os.path.dirname(os.path.abspath(__file__))

def chunk(data: bytes) -> bytes:
    return bytes([0, len(data)]) + data

receive = {
    "ascii": chunk(b"AT+GETCFG OK\r\n"),
    "zero-bytes": chunk(b"A\x00B") + chunk(b"\x00") + chunk(b"C"),
    "utf8-split": chunk("你".encode()[:1]) + chunk("你".encode()[1:] + "好".encode()),
    "invalid": chunk(b"\xff\xfe\xc0\xaf\xe4") + chunk(b"B") + bytes([4, 5]),
    "exchange": chunk(b"ping") + bytes([7, 72, 7, 105, 6, 4, 5]) + chunk(b"pong\r\n") + bytes([6]),
    "long-line": chunk(b"x" * 255) + chunk(b"y" * 255) + bytes([4, 5]),
}
commands = {
    "initial": bytes([0, 4, 0]) + b"1000\xff250\xff250\xff0x1000",
    "empty": bytes([1, 0, 1]) + b"\xff\xff\xff",
    "quotes": bytes([0, 2, 1]) + b'"1.5 s\\\xff-5\xff300\xff \x00\xe4\xbd',
}
for name, corpus in (("receive", receive), ("commands", commands)):
    folder = os.path.join(here, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for seed, data in corpus.items():
        with open(os.path.join(folder, seed), "wb") as f:
            f.write(data)
