#!/usr/bin/env python3
"""Writes the small seed files of the WAV, ".nm2" and PC-speaker fuzz targets into fuzz/corpus/.

Run from anywhere; the files are committed, so this only needs running again to change them. The Ogg
seeds of ogg_package were encoded by the audio tests' encoder (EncodeOggSine in
tests/engine/audio/AudioTestSupport.h: a 440 Hz mono sine at 22,050 Hz, a 300 Hz stereo sine, and the
stereo one cut in half); jingle.nm2 and beep.pcs are the game's own tunes from data/game/Tunes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def wav(ch, bits, rate, samples, before=b"", after=b"", trailing=b"", datasize=None, withdata=True):
    fmt = struct.pack("<HHIIHH", 1, ch, rate, rate * ch * bits // 8, ch * bits // 8, bits)
    body = b"WAVE" + before + b"fmt " + struct.pack("<I", 16) + fmt + after
    if withdata:
        body += b"data" + struct.pack("<I", len(samples) if datasize is None else datasize) + samples
    body += trailing
    return b"RIFF" + struct.pack("<I", len(body)) + body


def nm2(major, minor, rec, datasize, loop, lp, words):
    s = b"NM2 " + struct.pack("<iiIii", major, minor, 4, rec, datasize)
    if major > 1 or (major == 1 and minor >= 1):
        s += bytes([1 if loop else 0])
    return s + struct.pack("<f", lp) + b"".join(struct.pack("<I", w) for w in words)


def row(n):
    return [(n << 16) | (15 << 24) | (2 << 28), (64 << 16) | (8 << 24), 0x80000000 | (45 << 16) | (15 << 24),
            0xC0000000 | (1 << 28) | (90 << 16) | (5 << 24)]


def write(folder, files):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
            f.write(data)


ramp = b"".join(struct.pack("<h", i * 100) for i in range(200))
write("wav", {
    "mono16.wav": wav(1, 16, 44100, ramp),
    "stereo8.wav": wav(2, 8, 22050, bytes(range(256))),
    "list_first.wav": wav(1, 16, 44100, ramp[:40], before=b"LIST" + struct.pack("<I", 6) + b"abcdef",
                          trailing=b"cue " + struct.pack("<I", 4) + b"1234"),
    "no_data.wav": wav(1, 16, 44100, b"", withdata=False),
    "data_past_end.wav": wav(1, 16, 44100, ramp[:20], datasize=0x7FFFFFFF),
    "huge_chunk.wav": wav(1, 16, 44100, ramp[:20], before=b"JUNK" + struct.pack("<I", 0xFFFFFFF0)),
    "empty_data.wav": wav(1, 16, 44100, b""),
})
words = sum((row(60 + i) for i in range(6)), [])
write("nm2", {
    "v11_loop.nm2": nm2(1, 1, 16, len(words) * 4, True, 2.5, words),
    "v11_once.nm2": nm2(1, 1, 16, len(words) * 4, False, 0, words),
    "v10.nm2": nm2(1, 0, 16, len(words) * 4, True, 1, words),
    "record_zero.nm2": nm2(1, 1, 0, len(words) * 4, True, 0, words),
    "ragged.nm2": nm2(1, 1, 16, len(words) * 4 + 7, True, 0, words),
    "loop_past.nm2": nm2(1, 1, 16, len(words) * 4, True, 99.5, words),
    "rows_missing.nm2": nm2(1, 1, 16, 100000, True, 0, words),
    "short.nm2": b"NM2 \x01\x00",
})
write("pcs", {
    "a440.pcs": b"T120 4A",
    "scale.pcs": b"T180 O4 P80 8C D E F G A B >4C",
    "sharps.pcs": b"8C#5. Eb <<B >>>>>>>B",
    "zero.pcs": b"T0 0C 0R P0 D",
    "rests.pcs": b"1R 2R. 16R",
    "junk.pcs": b"xyz ## .. \x01\xff C",
})
