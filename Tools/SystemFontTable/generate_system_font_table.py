#!/usr/bin/env python3
"""Writes Runtime/Text/SystemFontTableRows.cpp from SystemFontFiles.txt.

The list describes, for each operating-system version band, the font files of the system's font folder and
what FreeType reports for each of their faces. Its lines:

    file "Key" | BANDS: FACES[; BANDS: FACES] | "Family"[, "Family"...]
        a file key, the bands that hold it with its number of faces there, and the families of its faces in
        the order they first appear over the bands;
    told "Key" | BANDS | INDEX: "Family", "Style", STYLEFLAGS, FACEFLAGS[; ...]
        every face of the file in those bands, as FreeType reports it;
    faces "Key" | BANDS | INDEX: "Family", "Style"[; ...]
        family and style of every face of a file whose faces carry several families (flags by the rules);
    styles "Family" FACES | Style[; Style...]
        the style names, by face index, of a file of that one family with that many faces;
    flags VALUE | CONDITION[; CONDITION...]
        face flags for the faces that match every condition (family "X", key "X", style "X", bands B); the
        first matching line wins;
    kerning "Family"
        the family's other faces have the kerning face flags (2137) rather than the plain ones (2073).

A face without a "told" or "faces" line takes the file's family (or, with one face per family, the families
in order) and, without a "styles" line, the style its file key's suffixes imply. Style flags not told come
from the style name (bit 1 for "Bold", bit 0 for "Italic" or "Oblique"). Run it after editing the list and
check both files in:

    Tools/SystemFontTable/generate_system_font_table.py

With --check it writes nothing and fails when the checked-in rows differ from what the list gives.
"""
import collections
import io
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCE = os.path.join(HERE, "SystemFontFiles.txt")
TARGET = os.path.join(ROOT, "Runtime", "Text", "SystemFontTableRows.cpp")

BANDS = ["4.2", "5", "6", "7", "8"]
BAND_NAMES = ["42", "5", "6", "7", "8"]
# Files and faces of each band.
EXPECTED_COUNTS = {"4.2": (88, 174), "5": (95, 187), "6": (96, 221), "7": (119, 301), "8": (123, 297)}
EXPECTED_KEYS, EXPECTED_PAIRS, EXPECTED_FAMILIES = 176, 455, 106
PLAIN_FLAGS, KERNING_FLAGS, SCALABLE = 2073, 2137, 1
ITALIC, BOLD = 1, 2

# Style suffixes of file keys, longest first; "-" before a suffix is a separator.
SUFFIXES = [
    ("BoldItalic", "Bold Italic"), ("BoldOblique", "Bold Oblique"), ("UltraLight", "UltraLight"),
    ("SemiBold", "SemiBold"), ("Regular", "Regular"), ("Oblique", "Oblique"), ("Italic", "Italic"),
    ("Medium", "Medium"), ("Light", "Light"), ("Black", "Black"), ("Bold", "Bold"), ("bold", "Bold"),
    ("Thin", "Thin"), ("Wide", "Wide"), ("W1", "W1"), ("W2", "W2"), ("W3", "W3"), ("W6", "W6"),
]
FACE = re.compile(r'^(\d+): "([^"]*)", "([^"]*)"(?:, (\d+), (\d+))?$')
QUOTED = re.compile(r'"([^"]*)"')


class ListError(Exception):
    pass


def parse_bands(text):
    bands = []
    for part in text.split(","):
        part = part.strip()
        if "-" in part:
            first, last = part.split("-")
            bands += BANDS[BANDS.index(first):BANDS.index(last) + 1]
        elif part in BANDS:
            bands.append(part)
        else:
            raise ListError(f"not a band: {part}")
    return bands


def parse_faces(text, told):
    faces = {}
    for item in text.split("; "):
        match = FACE.match(item.strip())
        if not match or (match.group(4) is None) == told:
            raise ListError(f"not a face: {item}")
        index = int(match.group(1))
        flags = (int(match.group(4)), int(match.group(5))) if told else None
        faces[index] = (match.group(2), match.group(3), flags)
    return faces


def style_flags_of(style):
    words = style.split()
    flags = BOLD if "Bold" in words or style == "W6" else 0
    if "Italic" in words or "Oblique" in words:
        flags |= ITALIC
    return flags


def suffix_style(key, family):
    compact = family.replace(" ", "")
    rest = key.lstrip("_")
    for prefix in ("H_", "UH_", "_PO_", "PO_"):
        if rest.startswith(prefix):
            rest = rest[len(prefix):]
    if rest.replace("-", "") == compact:
        return "Regular"  # the suffix is part of the family's name
    for suffix, style in SUFFIXES:
        if rest.endswith(suffix) and len(rest) > len(suffix):
            return style
    return "Regular"


def read_list():
    files, told, faces, styles, flag_rules, kerning = {}, {}, {}, {}, [], set()
    with open(SOURCE, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            try:
                kind, _, rest = line.partition(" ")
                fields = [field.strip() for field in rest.split(" | ")]
                if kind == "file":
                    key = QUOTED.fullmatch(fields[0]).group(1)
                    counts = {}
                    for part in fields[1].split(";"):
                        bands, count = part.rsplit(":", 1)
                        for band in parse_bands(bands):
                            counts[band] = int(count)
                    if key in files:
                        raise ListError(f"file listed twice: {key}")
                    files[key] = (counts, QUOTED.findall(fields[2]))
                elif kind in ("told", "faces"):
                    key = QUOTED.fullmatch(fields[0]).group(1)
                    table = told if kind == "told" else faces
                    for band in parse_bands(fields[1]):
                        if (key, band) in told or (key, band) in faces:
                            raise ListError(f"faces of {key} in band {band} given twice")
                        table[(key, band)] = parse_faces(fields[2], kind == "told")
                elif kind == "styles":
                    match = re.fullmatch(r'"([^"]*)" (\d+)', fields[0])
                    styles[(match.group(1), int(match.group(2)))] = [s.strip() for s in fields[1].split(";")]
                elif kind == "flags":
                    conditions = []
                    for condition in fields[1].split(";"):
                        name, _, value = condition.strip().partition(" ")
                        if name == "bands":
                            conditions.append((name, set(parse_bands(value))))
                        elif name in ("family", "key", "style"):
                            conditions.append((name, QUOTED.fullmatch(value).group(1)))
                        else:
                            raise ListError(f"not a condition: {condition}")
                    flag_rules.append((int(fields[0]), conditions))
                elif kind == "kerning":
                    kerning.add(QUOTED.fullmatch(fields[0]).group(1))
                else:
                    raise ListError(f"not a line kind: {kind}")
            except (ListError, AttributeError, ValueError, IndexError) as error:
                sys.exit(f"{SOURCE}:{number}: {error or 'malformed line'}: {line}")
    return files, told, faces, styles, flag_rules, kerning


def face_flags_of(rules, kerning, key, band, family, style):
    for value, conditions in rules:
        facts = {"family": family, "key": key, "style": style}
        if all(band in want if name == "bands" else facts[name] == want for name, want in conditions):
            return value
    return KERNING_FLAGS if family in kerning else PLAIN_FLAGS


def build_rows(files, told, faces, styles, rules, kerning):
    rows = {band: [] for band in BANDS}  # band -> [(key, [(family, style, styleflags, faceflags)])]
    for key in sorted(files, key=lambda k: k.encode("utf-8")):
        counts, families = files[key]
        for band in BANDS:
            if band not in counts:
                continue
            count = counts[band]
            given = told.get((key, band)) or faces.get((key, band))
            if given is not None:
                if sorted(given) != list(range(count)):
                    sys.exit(f"{key} in band {band}: faces {sorted(given)}, expected 0 to {count - 1}")
            elif len(families) > 1 and len(families) != count:
                sys.exit(f"{key} in band {band}: {count} faces of {len(families)} families need a faces line")
            entries = []
            for index in range(count):
                if given is not None:
                    family, style, flags = given[index]
                else:
                    family = families[index] if len(families) > 1 else families[0]
                    names = styles.get((family, count))
                    style = names[index] if names else suffix_style(key, family)
                    if names is None and count > 1 and style == "Regular":
                        sys.exit(f"{key} in band {band}: {count} faces of {family} need a styles line")
                    flags = None
                if family not in families:
                    sys.exit(f"{key} in band {band}: family {family} is not one of the file's")
                if flags is None:
                    flags = (style_flags_of(style), face_flags_of(rules, kerning, key, band, family, style))
                if not flags[1] & SCALABLE:
                    sys.exit(f"{key} in band {band}: face {index} is not scalable")
                entries.append((family, style, flags[0], flags[1]))
            rows[band].append((key, entries))
    for (key, band) in list(told) + list(faces):
        if key not in files or band not in files[key][0]:
            sys.exit(f"faces given for {key} in band {band}, which does not hold it")
    return rows


def check(files, rows):
    problems = []
    for band in BANDS:
        got = (len(rows[band]), sum(len(entries) for _, entries in rows[band]))
        if got != EXPECTED_COUNTS[band]:
            problems.append(f"band {band}: {got[0]} files and {got[1]} faces, expected {EXPECTED_COUNTS[band]}")
    pairs = {(key, index) for band in BANDS for key, entries in rows[band] for index in range(len(entries))}
    families = {face[0] for band in BANDS for _, entries in rows[band] for face in entries}
    if (len(files), len(pairs), len(families)) != (EXPECTED_KEYS, EXPECTED_PAIRS, EXPECTED_FAMILIES):
        problems.append(f"{len(files)} keys, {len(pairs)} pairs, {len(families)} families")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        sys.exit(1)


def literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write(rows, out):
    out.write("// Generated by Tools/SystemFontTable/generate_system_font_table.py from SystemFontFiles.txt;\n")
    out.write("// edit the list and run the script instead of editing this file.\n\n")
    out.write('#include "Runtime/Text/SystemFontTableRows.h"\n\nnamespace\n{\n')
    for band, name in zip(BANDS, BAND_NAMES):
        out.write(f"// Band {band}: {len(rows[band])} files.\n")
        out.write(f"const SystemFontFace kSystemFontFaces{name}[] = {{\n")
        for key, entries in rows[band]:
            for family, style, style_flags, face_flags in entries:
                out.write(f"    {{{literal(family)}, {literal(style)}, {style_flags}, {face_flags}}},\n")
        out.write("};\n")
        out.write(f"const SystemFontFileRows kSystemFontFiles{name}[] = {{\n")
        first = 0
        for key, entries in rows[band]:
            out.write(f"    {{{literal(key)}, kSystemFontFaces{name} + {first}, {len(entries)}}},\n")
            first += len(entries)
        out.write("};\n")
    out.write("} // namespace\n\n")
    out.write("const SystemFontBandRows kSystemFontBandRows[kSystemFontBandCount] = {\n")
    for band, name in zip(BANDS, BAND_NAMES):
        faces = sum(len(entries) for _, entries in rows[band])
        out.write(f"    {{kSystemFontFiles{name}, {len(rows[band])}, {faces}}},\n")
    out.write("};\n")


def main():
    files, told, faces, styles, rules, kerning = read_list()
    rows = build_rows(files, told, faces, styles, rules, kerning)
    check(files, rows)
    face_flags = collections.Counter(f[3] for band in BANDS for _, entries in rows[band] for f in entries)
    style_flags = collections.Counter(f[2] for band in BANDS for _, entries in rows[band] for f in entries)
    text = io.StringIO()
    write(rows, text)
    # Laid out as the tree's .clang-format says, so the checked-in file stays as written.
    laid_out = subprocess.run(["clang-format", f"--assume-filename={TARGET}"], input=text.getvalue(),
                              capture_output=True, text=True, check=True, cwd=ROOT).stdout
    if "--check" in sys.argv[1:]:
        with open(TARGET, encoding="utf-8") as current:
            if current.read() != laid_out:
                sys.exit(f"{TARGET} is not what {SOURCE} gives: run {os.path.relpath(__file__, ROOT)}")
        print(f"{TARGET}: up to date")
        return
    with open(TARGET, "w", encoding="utf-8") as out:
        out.write(laid_out)
    print(f"{TARGET}: face flags {dict(sorted(face_flags.items()))}, style flags {dict(sorted(style_flags.items()))}")


if __name__ == "__main__":
    main()
