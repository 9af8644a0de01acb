#!/usr/bin/env python3
"""Fails when an #include of src/ goes the wrong way through the layers.

  check_layers.py --src SRC --layers L1 L2 ... [--ui-file FILE ...]

SRC/<layer>/ is a layer's Qt-free core, SRC/<layer>/ui/ its Qt code. A file may
include its own layer and the layers listed before it; a core file includes no
ui code and no Qt. --ui-file names a file outside a ui/ folder that is built
with the windows (paths relative to the folder holding SRC). Findings are
printed as FILE:LINE: error: ..., one a line; the exit status is 1 when there
is any.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Qt's own headers (<QString>, <QtCore/qobject.h>) and the chart library's.
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9]+(\.h)?|Qt[A-Za-z]+/.*|qcustomplot\.h)$")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


def place_of(rel_to_src, layers):
    """(layer, is_ui) for a path relative to SRC, or None outside the layers."""
    parts = rel_to_src.replace(os.sep, "/").split("/")
    if len(parts) < 2 or parts[0] not in layers:
        return None
    return parts[0], len(parts) > 2 and parts[1] == "ui"


def describe(place):
    layer, ui = place
    return f"{layer}/ui" if ui else layer


def check_file(path, src, root, layers, ui_files):
    rel_root = os.path.relpath(path, root).replace(os.sep, "/")
    own = place_of(os.path.relpath(path, src), layers)
    if own is None:
        return []
    if rel_root in ui_files:
        own = (own[0], True)
    rank = {name: i for i, name in enumerate(layers)}
    findings = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError as e:
        return [f"{rel_root}:1: error: cannot be read ({e.strerror})"]
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quoted, name = m.group(1) == '"', m.group(2)
        target = None
        if quoted:
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if os.path.exists(beside) and not os.path.relpath(beside, src).startswith(".."):
                target = place_of(os.path.relpath(beside, src), layers)
        if target is None:
            target = place_of(name, layers)
        where = f"{rel_root}:{number}: error:"
        if target is None:
            if not own[1] and not quoted and QT_HEADER.match(name):
                findings.append(f"{where} the core of {own[0]} includes Qt <{name}>; "
                                f"Qt code belongs in {own[0]}/ui")
            continue
        if rank[target[0]] > rank[own[0]]:
            findings.append(f"{where} {describe(own)} includes {name} of the later layer "
                            f"{target[0]}; a layer uses only those before it "
                            f"({' < '.join(layers)})")
        elif target[1] and not own[1]:
            findings.append(f"{where} the core of {own[0]} includes {name} of {describe(target)}; "
                            f"core code includes no ui code")
    return findings


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--src", required=True)
    p.add_argument("--layers", nargs="+", required=True)
    p.add_argument("--ui-file", action="append", default=[])
    a = p.parse_args(argv)
    src = os.path.abspath(a.src)
    if not os.path.isdir(src):
        print(f"check_layers: no folder {a.src}", file=sys.stderr)
        return 2
    root = os.path.dirname(src)
    ui_files = {f.replace(os.sep, "/") for f in a.ui_file}
    findings = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                findings += check_file(os.path.join(folder, name), src, root, a.layers, ui_files)
    for f in findings:
        print(f)
    if findings:
        print(f"check_layers: {len(findings)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
