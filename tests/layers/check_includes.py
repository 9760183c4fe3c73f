#!/usr/bin/env python3
"""Checks that includes run only downwards through the layers of the source tree:

    textutil <- toolkit (core <- graphics <- controls <- widgets <- streaming) <- layout
             <- qt <- demo, tools, examples

that layout/ and the toolkit's public headers include no Qt header, and that the toolkit's
private headers are included by the toolkit's own sources only. Prints each offending line
and exits 1 when there is one."""

import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
ROOMS = ["core", "graphics", "controls", "widgets", "streaming"]
# Where a private header of the toolkit belongs: the room whose sources first need it.
PRIVATE_LEVEL = {
    "QtBridge.h": "graphics",
    "HostWidgets.h": "controls",
    "ControlIndex.h": "controls",
    "DeferredUpdate.h": "controls",
    "FormSyntax.h": "streaming",
}
TOP = ["textutil", "toolkit", "layout", "qt", "programs"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def sources(folder):
    for base, _, names in os.walk(os.path.join(ROOT, folder)):
        for n in names:
            if n.endswith((".h", ".cpp")):
                yield os.path.join(base, n)


def index_headers():
    """Maps each header name of the tree's libraries to (layer, room or None, private)."""
    where = {}
    for folder in ["textutil", "layout", "qt"]:
        for p in sources(folder):
            if p.endswith(".h"):
                where[os.path.basename(p)] = (folder, None, False)
    for p in sources("toolkit"):
        if not p.endswith(".h"):
            continue
        rel = os.path.relpath(p, os.path.join(ROOT, "toolkit")).split(os.sep)
        name = rel[-1]
        if rel[0] == "private":
            where[name] = ("toolkit", PRIVATE_LEVEL.get(name, "streaming"), True)
        elif len(rel) == 1:
            where[name] = ("toolkit", "streaming", False)  # the umbrella header
        else:
            where[name] = ("toolkit", rel[0], False)
    return where


def layer_of(path):
    rel = os.path.relpath(path, ROOT).split(os.sep)
    if rel[0] == "toolkit":
        room = rel[1] if len(rel) > 2 else "streaming"
        if room == "private":
            room = PRIVATE_LEVEL.get(rel[-1], "streaming")
        return "toolkit", room
    if rel[0] in ("textutil", "layout", "qt"):
        return rel[0], None
    return "programs", None


def main():
    where = index_headers()
    faults = []
    files = [p for f in ["textutil", "toolkit", "layout", "qt", "demo", "tools", "examples"]
             for p in sources(f)]
    for path in files:
        layer, room = layer_of(path)
        rel = os.path.relpath(path, ROOT)
        public_toolkit_header = (layer == "toolkit" and path.endswith(".h")
                                 and os.sep + "private" + os.sep not in path)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            kind, name = m.group(1), m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            where_from = "%s:%d: #include %s" % (rel, line, name)
            if kind == "<" and re.match(r"Q[A-Za-z]|Qt[A-Z]", os.path.basename(name)):
                if layer in ("textutil", "layout") or public_toolkit_header:
                    faults.append(where_from + " (no Qt header here)")
                continue
            base = os.path.basename(name)
            if kind != '"' or base not in where:
                continue
            to_layer, to_room, private = where[base]
            if TOP.index(to_layer) > TOP.index(layer):
                faults.append(where_from + " (%s may not include %s)" % (layer, to_layer))
            elif private and layer != "toolkit":
                faults.append(where_from + " (a private header of the toolkit)")
            elif private and public_toolkit_header:
                faults.append(where_from + " (a public header includes a private one)")
            elif layer == "toolkit" and to_layer == "toolkit":
                if ROOMS.index(to_room) > ROOMS.index(room):
                    faults.append(where_from + " (%s may not include %s)" % (room, to_room))
    for fault in faults:
        print(fault)
    print("%d files checked, %d includes against the layers" % (len(files), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
