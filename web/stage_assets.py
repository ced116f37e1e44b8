#!/usr/bin/env python3
"""Makes the browser build's copy of the game's assets, smaller to download than the desktop's:
  - each sound clip of assets.json as MP3 (lame), which every browser's Web Audio decodes, in
    place of the WAV the desktop mixer plays (assets.json's entries renamed to match);
  - the UI font cut down to the characters the game can show (pyftsubset): Latin letters,
    punctuation, arrows and symbols, and every other character found in the assets and the
    given source folders' texts. Outlines, advances and kerning stay as they are, so text
    measures the same as on the desktop;
  - everything else copied unchanged.
The output is the same bytes for the same inputs (the page's offline cache is keyed by content).

    stage_assets.py ASSETS_DIR FONT OUT_DIR [--texts DIR]...
writes OUT_DIR/assets/ and OUT_DIR/font/FONT_NAME (made afresh) and prints what it saved."""
import argparse
import json
import os
import shutil
import subprocess
import sys

# What any text of the game may hold besides what is found in its files: the printable ASCII
# range, Latin-1 and Latin Extended-A, general punctuation, the euro and trade marks, arrows,
# the minus and comparison signs, geometric shapes, miscellaneous symbols (the gear among them)
# and dingbats (ticks and crosses), and the replacement character.
RANGES = ["0020-007E", "00A0-017F", "2010-203A", "20AC", "2122", "2190-21FF", "2212", "2260-2265",
          "25A0-25FF", "2600-26FF", "2700-27BF", "FFFD"]
TEXT_SUFFIXES = (".json", ".cpp", ".h", ".py")
# VBR quality 4 (about 50 kbit/s for the game's 22 kHz mono clips): the wind's noise stays noise.
LAME = ["lame", "--quiet", "--noreplaygain", "-V", "4"]


def fail(message):
    sys.exit(f"stage_assets: error: {message}")


def run(command):
    try:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    except FileNotFoundError:
        fail(f"{command[0]} not found (bash tools/setup.sh web installs it)")
    except subprocess.CalledProcessError as e:
        fail(f"{' '.join(command)}: {e.stderr.decode(errors='replace').strip()}")


def text_characters(folders):
    """Every character above ASCII in the text files under `folders`."""
    found = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    found.update(ch for ch in f.read() if ord(ch) > 0x7E)
    return found


def stage_sounds(out):
    """Encodes the WAV clips assets.json names as MP3 beside the copy; returns (wav, mp3) bytes."""
    catalogue_path = os.path.join(out, "assets.json")
    with open(catalogue_path, encoding="utf-8") as f:
        catalogue = json.load(f)
    before = after = 0
    for name, sound in catalogue.get("sounds", {}).items():
        file = sound.get("file", "")
        if not file.lower().endswith(".wav") or os.path.isabs(file):
            continue
        wav = os.path.join(out, file)
        if not os.path.isfile(wav):
            fail(f"assets.json: sound {name}: no file {file}")
        mp3 = wav[:-4] + ".mp3"
        run(LAME + [wav, mp3])
        before += os.path.getsize(wav)
        after += os.path.getsize(mp3)
        os.remove(wav)
        sound["file"] = file[:-4] + ".mp3"
    with open(catalogue_path, "w", encoding="utf-8") as f:
        json.dump(catalogue, f, indent=1, ensure_ascii=False)
        f.write("\n")
    return before, after


def stage_font(font, out_font, characters):
    codes = ",".join(["U+" + r for r in RANGES] + [f"U+{ord(c):04X}" for c in sorted(characters)])
    os.makedirs(os.path.dirname(out_font), exist_ok=True)
    # No hinting: the game rasterises with stb_truetype, which never reads it.
    run(["pyftsubset", font, f"--output-file={out_font}", f"--unicodes={codes}", "--no-hinting",
         "--layout-features=*", "--name-IDs=*", "--name-languages=*", "--notdef-outline"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("assets")
    parser.add_argument("font")
    parser.add_argument("out")
    parser.add_argument("--texts", action="append", default=[],
                        help="a folder whose texts the font must cover too (repeatable)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.assets, "assets.json")):
        fail(f"{args.assets}: no assets.json")
    if not os.path.isfile(args.font):
        fail(f"{args.font}: no such font")

    out_assets = os.path.join(args.out, "assets")
    out_font = os.path.join(args.out, "font", os.path.basename(args.font))
    shutil.rmtree(args.out, ignore_errors=True)
    shutil.copytree(args.assets, out_assets)
    wav, mp3 = stage_sounds(out_assets)
    stage_font(args.font, out_font, text_characters([args.assets] + args.texts))
    print(f"web assets: sounds {wav} -> {mp3} bytes as MP3, font {os.path.getsize(args.font)} -> "
          f"{os.path.getsize(out_font)} bytes")


if __name__ == "__main__":
    main()
