#!/usr/bin/python3
"""The browser's font: the game's font cut down to the characters the game can show.

  font.py subset FONT OUT CONTENT_DIR SOURCE_DIR   writes OUT with every character of the content's text
                                                   files and the program's sources, ASCII, kana and the
                                                   full-width forms (what a player can type into a lock)
  font.py check FONT CONTENT_DIR                   every character of the content is in FONT; else each
                                                   missing one with the first file and line using it
Run with Debian's python3 (fontTools from python3-fonttools).
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_SUFFIXES = {".yaml", ".yml", ".txt", ".json", ".savekeys"}
SOURCE_SUFFIXES = {".cpp", ".h"}
# Typed into the text locks through the keyboard or an IME, beyond what the content itself shows.
TYPED = [(0x20, 0x7E), (0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF), (0xFF01, 0xFF5E), (0xFF61, 0xFF9F)]


def is_drawn(ch):
    code = ord(ch)
    return code >= 0x20 and code != 0x7F and not (0x80 <= code < 0xA0) and ch not in "\ufeff\u200b"


def characters(folder, suffixes):
    """Every drawn character of the folder's files, each with the first place it is used."""
    seen = {}
    for path in sorted(pathlib.Path(folder).rglob("*")):
        if path.suffix not in suffixes or not path.is_file():
            continue
        try:
            text = path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        for number, line in enumerate(text.splitlines(), 1):
            for ch in line:
                if is_drawn(ch) and ch not in seen:
                    seen[ch] = f"{path}:{number}"
    return seen


def do_subset(font, out, content, sources):
    wanted = set(characters(content, TEXT_SUFFIXES)) | set(characters(sources, SOURCE_SUFFIXES))
    for low, high in TYPED:
        wanted.update(chr(c) for c in range(low, high + 1))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    f = TTFont(font)
    s = subset.Subsetter(options)
    s.populate(unicodes=sorted(ord(c) for c in wanted))
    s.subset(f)
    f.save(out)
    print(f"web: font {pathlib.Path(font).name} cut to {len(wanted)} characters, "
          f"{pathlib.Path(font).stat().st_size} -> {pathlib.Path(out).stat().st_size} bytes")


def do_check(font, content):
    cmap = TTFont(font).getBestCmap()
    missing = {ch: where for ch, where in characters(content, TEXT_SUFFIXES).items() if ord(ch) not in cmap}
    for ch, where in sorted(missing.items(), key=lambda kv: kv[1]):
        print(f"{where}: U+{ord(ch):04X} {ch!r} is not in the font")
    if missing:
        print(f"font check: {len(missing)} character(s) of the content missing from {font}")
        return 1
    print(f"font check: every character of {content} is in {font}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "subset":
        do_subset(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(do_check(*sys.argv[2:]))
    else:
        print(__doc__.strip())
        sys.exit(64)
