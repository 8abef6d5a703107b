#!/usr/bin/env python3
"""Measures the sounds of a built asset pack: level, lead-in, loop end and, for spoken lines,
what a speech recogniser hears.

    tools/sound_check/sound_check.py PACK [--speech] [--json OUT] [PATH...]

PACK is a built pack (build/assets). Every sound under PACK/sounds (or only the PATHs given,
relative to PACK/sounds) is decoded with mpg123 and measured:

  rms      loudness in dBFS over the sound's active part (where the short-time level is within
           30 dB of its loudest), so a short pop and a long tune are compared fairly
  peak     the largest sample, dBFS
  lead     seconds before the first sample above -40 dBFS
  tail     seconds of near-silence (below -40 dBFS) at the end; for a looping track the rhythm's
           last note should end on the file's end, so the tail is the gap heard at every loop

With --check, the run fails (exit 1, one line per fault) when a sound lies more than 1.5 dB from
its recipe's level (its "level" line, else -16 dBFS with speech and -19 without: the targets of
docs/audio.md), a spoken line starting at 0 has more than 80 ms of lead-in (a soft "h" starts quietly), or a looping track
(LOOPS) has more than 50 ms of silence at its end.

With --speech, each line of assets/sounds/spoken_lines.sounds (and every other "speak" line of the
recipes) is also fed to pocketsphinx (Debian's pocketsphinx and pocketsphinx-en-us), from the
line's "at" on, and the words it hears are compared with the line's text: "words" is the share of
the line's words heard, in order. Debian packages only; nothing is downloaded.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import wave

RATE = 22050
SILENCE_DB = -40.0
VOICE_LEVEL, EFFECT_LEVEL = -16.0, -19.0
LEVEL_TOLERANCE = 1.5
LOOPS = ("bg.mp3", "stage-dancing-bg.mp3")


def decode(mp3):
    """Mono float samples of an MP3 at its own rate, through mpg123 (no shell)."""
    with tempfile.NamedTemporaryFile(suffix=".wav") as wav:
        subprocess.run(["mpg123", "-q", "-m", "-w", wav.name, mp3], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(wav.name) as w:
            rate = w.getframerate()
            frames = w.readframes(w.getnframes())
            width = w.getsampwidth()
            channels = w.getnchannels()
    import array
    data = array.array("h", frames) if width == 2 else array.array("b", frames)
    scale = 32768.0 if width == 2 else 128.0
    samples = [data[i] / scale for i in range(0, len(data), channels)]
    return samples, rate


def db(x):
    return 20 * math.log10(x) if x > 1e-9 else -200.0


def measure(samples, rate):
    if not samples:
        return {"seconds": 0, "rms": -200.0, "peak": -200.0, "lead": 0, "tail": 0}
    block = max(1, rate // 50)  # 20 ms windows
    levels = []
    for i in range(0, len(samples), block):
        chunk = samples[i:i + block]
        levels.append(math.sqrt(sum(s * s for s in chunk) / len(chunk)))
    loudest = max(levels)
    active = [l for l in levels if db(l) > db(loudest) - 30]
    rms = math.sqrt(sum(l * l for l in active) / len(active)) if active else 0
    threshold = 10 ** (SILENCE_DB / 20)
    first = next((i for i, s in enumerate(samples) if abs(s) > threshold), len(samples))
    last = next((i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > threshold), 0)
    return {
        "seconds": round(len(samples) / rate, 3),
        "rms": round(db(rms), 1),
        "peak": round(db(max(abs(s) for s in samples)), 1),
        "lead": round(first / rate, 3),
        "tail": round((len(samples) - 1 - last) / rate, 3),
    }


# A recipe's block begins: sound "PATH" or sound PATH, numbered files with n=FIRST..LAST.
SOUND_LINE = re.compile(r'\s*sound\s+("([^"]+)"|(\S+))(\s+n=(\d+)\.\.(\d+))?')


def recipe_files(recipes):
    """(folder under the recipes, its lines) for every .sounds recipe file, in a stable order."""
    for root, _, files in os.walk(recipes):
        for name in sorted(files):
            if name.endswith(".sounds"):
                with open(os.path.join(root, name), encoding="utf-8") as recipe:
                    yield os.path.relpath(root, recipes), recipe.readlines()


def spoken_lines(recipes):
    """(pack path under sounds/, text, start) for every block with a "speak" line; start is the
    line's "at" (the recogniser hears from there on, not the jingle before the words)."""
    lines = []
    for folder, recipe in recipe_files(recipes):
        path = None
        for raw in recipe:
            m = SOUND_LINE.match(raw)
            if m:
                path = m.group(2) or m.group(3)
                continue
            m = re.match(r'\s*speak\s+"([^"]+)"(.*)', raw)
            if m and path:
                rel = os.path.normpath(os.path.join(folder, path))
                at = re.search(r"\bat\s+([0-9.]+)", m.group(2))
                lines.append((rel, m.group(1), float(at.group(1)) if at else 0.0))
    return lines


# The recogniser's dictionary spells some words otherwise: the same word heard.
SPELLINGS = {"hurray": "hooray", "yea": "yay", "color": "colour", "okay": "ok"}


def recipe_levels(recipes):
    """Pack path under sounds/ -> (target level, whether a line speaks at 0) for every block."""
    targets = {}
    for folder, recipe in recipe_files(recipes):
        block = None
        for raw in recipe:
            m = SOUND_LINE.match(raw)
            if m:
                path = m.group(2) or m.group(3)
                numbers = range(int(m.group(5)), int(m.group(6)) + 1) if m.group(4) else [None]
                block = {"paths": [os.path.normpath(os.path.join(
                    folder, path if n is None else path.replace("{n}", str(n))))
                    for n in numbers], "level": None, "speech": False, "at0": False}
                for p in block["paths"]:
                    targets[p] = block
                continue
            if block is None:
                continue
            m = re.match(r"\s*level\s+(-?[0-9.]+)", raw)
            if m:
                block["level"] = float(m.group(1))
            m = re.match(r'\s*speak\s+"[^"]+"(.*)', raw)
            if m:
                block["speech"] = True
                block["at0"] = block["at0"] or not re.search(r"\bat\s+[0-9.]*[1-9]", m.group(1))
    return {p: ((b["level"] if b["level"] is not None else
                 VOICE_LEVEL if b["speech"] else EFFECT_LEVEL), b["at0"])
            for p, b in targets.items()}


def faults(figures, levels):
    found = []
    for rel, f in figures.items():
        if rel not in levels:
            continue
        target, speaks_at_once = levels[rel]
        if abs(f["rms"] - target) > LEVEL_TOLERANCE:
            found.append(f"{rel}: level {f['rms']} dBFS, its target {target}")
        if speaks_at_once and f["lead"] > 0.08:
            found.append(f"{rel}: the words start {f['lead']} s late")
        if rel in LOOPS and f["tail"] > 0.05:
            found.append(f"{rel}: {f['tail']} s of silence before it loops")
    return found


def words(text):
    joined = text.lower().replace("-", "")  # "make-up" is heard as "makeup"
    return [SPELLINGS.get(w, w) for w in re.findall(r"[a-z']+", joined)]


def heard_share(expected, heard):
    """Share of the expected words found in order in what was heard (a longest common run)."""
    a, b = words(expected), words(heard)
    if not a:
        return 1.0
    table = [[0] * (len(b) + 1) for _ in range(len(a) + 1)]
    for i in range(len(a)):
        for j in range(len(b)):
            table[i + 1][j + 1] = table[i][j] + 1 if a[i] == b[j] else max(table[i][j + 1],
                                                                             table[i + 1][j])
    return table[len(a)][len(b)] / len(a)


def recognise(mp3, start):
    """What pocketsphinx hears in the sound from `start` seconds on, as text."""
    with tempfile.NamedTemporaryFile(suffix=".wav") as wav:
        # pocketsphinx's US English model wants 16 kHz mono 16-bit.
        subprocess.run(["sox", "-q", mp3, "-r", "16000", "-c", "1", "-b", "16", wav.name, "trim",
                        f"{max(0.0, start - 0.05):.3f}"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = subprocess.run(["pocketsphinx_continuous", "-infile", wav.name, "-logfn",
                              os.devnull], capture_output=True, text=True, check=False)
    return " ".join(line.strip() for line in out.stdout.splitlines() if line.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("pack")
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--speech", action="store_true", help="run the speech recogniser")
    parser.add_argument("--recipes", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                          "assets", "sounds"))
    parser.add_argument("--json", help="write the figures here as JSON")
    parser.add_argument("--check", action="store_true", help="fail on a sound off its targets")
    args = parser.parse_args()
    sounds = os.path.join(args.pack, "sounds")
    if args.paths:
        paths = args.paths
    else:
        paths = sorted(os.path.relpath(os.path.join(r, f), sounds)
                       for r, _, fs in os.walk(sounds) for f in fs)
    figures = {}
    for rel in paths:
        samples, rate = decode(os.path.join(sounds, rel))
        figures[rel] = measure(samples, rate)
    if args.speech:
        for rel, text, start in spoken_lines(args.recipes):
            if rel not in figures:
                continue
            heard = recognise(os.path.join(sounds, rel), start)
            figures[rel].update(text=text, heard=heard, words=round(heard_share(text, heard), 2))
    width = max((len(p) for p in figures), default=10)
    print(f"{'sound':<{width}}  seconds    rms   peak   lead   tail")
    for rel, f in figures.items():
        line = (f"{rel:<{width}}  {f['seconds']:7.2f} {f['rms']:6.1f} {f['peak']:6.1f} "
                f"{f['lead']:6.2f} {f['tail']:6.2f}")
        if "words" in f:
            line += f"  {f['words']:.2f} \"{f['text']}\" -> \"{f['heard']}\""
        print(line)
    if args.speech:
        shares = [f["words"] for f in figures.values() if "words" in f]
        if shares:
            print(f"speech: {len(shares)} lines, words heard {sum(shares) / len(shares):.2f} "
                  f"on average, {sum(1 for s in shares if s == 1)} whole")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump(figures, out, indent=1)
    if args.check:
        found = faults(figures, recipe_levels(args.recipes))
        for fault in found:
            print("FAULT " + fault)
        return 1 if found else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
