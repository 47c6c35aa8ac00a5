#!/usr/bin/env python3
"""Checks the stand-in pictures against the code that loads them.

  python3 tools/resource_images/check_names.py [<resource_images generator>]

Lists, and fails on:
  - a picture the code asks for by name (an image-loading call's literal,
    the named constant it passes, or a literal "<name>.png") that
    tools/resource_images/names.txt does not list;
  - a name listed twice, or listed without its drawn file in app/resources
    ("<name>@2x.png"), or a drawn file there that no name lists.
  - with the generator given: a drawn file that is not what the generator
    draws for its name now (its pixels; a GIF byte for byte).
Names built at run time ("tu%d", "%@_Highlight.png") are listed in
DYNAMIC below with the names they make."""
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAMES = os.path.join(ROOT, "tools", "resource_images", "names.txt")
RESOURCES = os.path.join(ROOT, "app", "resources")
SOURCES = [os.path.join(ROOT, d) for d in ("src", "platform", "app")]

# Calls whose string arguments are picture names.
LOADERS = re.compile(r"\b(?:imageNamed|guideImage|imageWithName|addImageWithName\w*|initWithImageName\w*|statusViewAddBackground)\s*\(")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
CONSTANT = re.compile(r"\b(k[A-Z]\w*)\b")
# kName = "text"; kName[] = "text"; kName{"text"}; arrays of literals.
DEFINITION = re.compile(r"\b(k[A-Z]\w*)\s*(?:\[\s*\d*\s*\])?\s*(?:=\s*|\{\s*)(\{[^}]*\}|\"(?:[^\"\\]|\\.)*\")")
FILE_NAME = re.compile(r'"([A-Za-z][A-Za-z0-9_\-]*(?:/[A-Za-z0-9_.\-]+)*)(?:@2x)?\.(png|gif)"')
PICTURE_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_\-]*(?:\.bundle/Images/[A-Za-z0-9_\-]+)?(?:@2x)?(?:\.(?:png|gif))?$")

# Families of names made at run time (a call whose argument joins or
# formats texts): each name they can make.
DYNAMIC = [
    *[f"tu{i}" for i in range(1, 4)], *[f"tu{i}_1" for i in range(1, 4)],
    *[f"Guide_Content_{i}" for i in range(1, 4)],
    *[f"Chat_{side}Dialog_Voice{i}" for side in ("Left", "Right") for i in range(1, 4)],
    *[f"Chat_{side}Dialog_Background{state}" for side in ("Left", "Right") for state in ("", "_Highlight")],
    *[f"Contact_Icon_{kind}" for kind in ("Org", "Public", "Recent", "Search", "Fav")],
    *[f"Contact_Action_{kind}{state}" for kind in ("Sms", "Tel", "Fav", "Detail", "Triangle")
      for state in ("", "_Highlight")],
    *[f"TabBar_{tab}{state}" for tab in ("Timeline", "Contact", "App", "Setting") for state in ("", "_Highlight")],
]
# Pieces of those names that stand in the code as "<piece>.png".
FRAGMENTS = {"Org", "Public", "Recent", "Search", "Fav"}


def stem(name):
    name = re.sub(r"\.(png|gif)$", "", name)
    return re.sub(r"@2x$", "", name)


def argument(text, start):
    """The text of a call's arguments from just after its "(" ."""
    depth, i = 1, start
    while i < len(text) and depth:
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
        elif text[i] == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        i += 1
    return text[start:i - 1]


def source_files():
    for top in SOURCES:
        for folder, _, files in os.walk(top):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(folder, f)


def asked_names():
    """name -> first "file:line" that asks for it."""
    texts = {p: open(p, encoding="utf-8", errors="replace").read() for p in source_files()}
    constants = {}
    for path, text in texts.items():
        for m in DEFINITION.finditer(text):
            constants.setdefault(m.group(1), []).append(LITERAL.findall(m.group(2)))
    asked = {}

    def ask(name, path, text, offset):
        if not PICTURE_NAME.match(name):
            return
        where = f"{os.path.relpath(path, ROOT)}:{text.count(chr(10), 0, offset) + 1}"
        asked.setdefault(stem(name), where)

    for path, text in texts.items():
        for m in LOADERS.finditer(text):
            args = argument(text, m.end())
            joined = re.search(r'"\)?\s*\+|\+\s*"|\bformat\s*\(', args)
            for literal in [] if joined else LITERAL.findall(args):
                ask(literal, path, text, m.start())
            for constant in CONSTANT.findall(args):
                for literals in constants.get(constant, []):
                    for literal in literals:
                        ask(literal, path, text, m.start())
        for m in FILE_NAME.finditer(text):
            if m.group(1) not in FRAGMENTS:
                ask(m.group(1), path, text, m.start())
    for name in DYNAMIC:
        asked.setdefault(name, "tools/resource_images/check_names.py (made at run time)")
    return asked


def png_pixels(path):
    """(width, height, rows of bytes) of an 8-bit PNG without interlace, or
    None for a file that is not one."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, packed, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            packed += chunk
        at += 12 + length
    if not header or header[2] != 8 or header[6] != 0 or header[3] not in (0, 2, 4, 6):
        return None
    width, height = header[0], header[1]
    step = {0: 1, 2: 3, 4: 2, 6: 4}[header[3]]
    raw, stride, rows, previous, at = zlib.decompress(packed), width * step, [], bytearray(width * step), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def same_picture(drawn, committed):
    """The two files show the same picture: equal bytes, or PNGs of one size
    whose channels differ by a few steps at most (the encoder's choices)."""
    a, b = open(drawn, "rb").read(), open(committed, "rb").read()
    if a == b:
        return True
    pa, pb = png_pixels(drawn), png_pixels(committed)
    if not pa or not pb or pa[:2] != pb[:2]:
        return False
    return all(abs(x - y) <= 2 for ra, rb in zip(pa[2], pb[2]) for x, y in zip(ra, rb))


def stale_pictures(generator, listed):
    """The drawn files that differ from what the generator draws now."""
    stale = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([generator, NAMES, out], check=True, stdout=subprocess.DEVNULL)
        for name in listed:
            if not name.endswith((".png", ".gif")):
                continue
            file = name[:-4] + "@2x" + name[-4:]
            committed = os.path.join(RESOURCES, file)
            if os.path.isfile(committed) and not same_picture(os.path.join(out, file), committed):
                stale.append(f"app/resources/{file} is not what the generator draws: run it (resource_images)")
    return stale


def main():
    problems = []
    listed = [line.strip() for line in open(NAMES, encoding="utf-8") if line.strip()]
    seen = set()
    for name in listed:
        if name in seen:
            problems.append(f"names.txt lists {name} twice")
        seen.add(name)
        if not name.endswith((".png", ".gif")):
            problems.append(f"names.txt: {name} has no .png or .gif ending")
            continue
        drawn = os.path.join(RESOURCES, name[:-4] + "@2x" + name[-4:])
        if not os.path.isfile(drawn):
            problems.append(f"{name} is listed but not drawn: run the generator (resource_images)")
    stems = {stem(n) for n in listed}
    for folder, _, files in os.walk(RESOURCES):
        for f in files:
            rel = os.path.relpath(os.path.join(folder, f), RESOURCES)
            if re.search(r"@2x\.(png|gif)$", f) and stem(rel) not in stems and "/www/" not in f"/{rel}":
                problems.append(f"app/resources/{rel} is drawn but names.txt does not list it")
    for name, where in sorted(asked_names().items()):
        if name not in stems and not os.path.isfile(os.path.join(RESOURCES, name + ".png")):
            problems.append(f"{where} asks for the picture {name}, which has no stand-in in names.txt")
    if len(sys.argv) > 1:
        problems += stale_pictures(sys.argv[1], listed)
    for p in problems:
        print(p)
    print(f"{len(stems)} stand-in pictures; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
