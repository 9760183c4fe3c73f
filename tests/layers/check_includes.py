#!/usr/bin/env python3
"""Checks the include layers of the source tree:

    textutil <- toolkit (core <- graphics <- controls <- widgets <- streaming) <- layout
             <- qt <- designer, demo, tools, examples

- includes run only downwards through the layers and the toolkit's rooms;
- include/LayoutBox/ holds the installed API and nothing else: its headers include no Qt header
  (LayoutBoxWidget.h, the Qt widget, excepted) and name no Qt painting or text type, not even
  in a forward declaration; they include no private header;
- a library's private headers (<library>/private/) are included by that library's own sources
  only; the toolkit's test helpers (toolkit/testing/) by programs and tests only.

Prints each offending line and exits 1 when there is one."""

import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
ROOMS = ["core", "graphics", "controls", "widgets", "streaming"]
TOP = ["textutil", "toolkit", "layout", "qt", "programs"]
PUBLIC_DIR = os.path.join("include", "LayoutBox")
# The installed headers, each with its library and, for the toolkit, its room.
PUBLIC = {
    "TextUtil.h": ("textutil", None),
    "Caption.h": ("toolkit", "core"),
    "Component.h": ("toolkit", "core"),
    "Conversions.h": ("toolkit", "core"),
    "EventSlot.h": ("toolkit", "core"),
    "Exceptions.h": ("toolkit", "core"),
    "FileSystem.h": ("toolkit", "core"),
    "Set.h": ("toolkit", "core"),
    "SlotPool.h": ("toolkit", "core"),
    "StringList.h": ("toolkit", "core"),
    "ColorNames.h": ("toolkit", "graphics"),
    "Graphics.h": ("toolkit", "graphics"),
    "Application.h": ("toolkit", "controls"),
    "Clipboard.h": ("toolkit", "controls"),
    "Controls.h": ("toolkit", "controls"),
    "Form.h": ("toolkit", "controls"),
    "Keys.h": ("toolkit", "controls"),
    "ScrollBox.h": ("toolkit", "controls"),
    "Accessible.h": ("toolkit", "widgets"),
    "Bevel.h": ("toolkit", "widgets"),
    "Button.h": ("toolkit", "widgets"),
    "Image.h": ("toolkit", "widgets"),
    "Label.h": ("toolkit", "widgets"),
    "Memo.h": ("toolkit", "widgets"),
    "SpeedButton.h": ("toolkit", "widgets"),
    "StringGrid.h": ("toolkit", "widgets"),
    "ComponentStreaming.h": ("toolkit", "streaming"),
    "FormTree.h": ("toolkit", "streaming"),
    "PublishedProperties.h": ("toolkit", "streaming"),
    "Toolkit.h": ("toolkit", "streaming"),  # the umbrella header
    "Layout.h": ("layout", None),
    "LayoutBoxWidget.h": ("qt", None),
}
# The one public header that is a Qt header itself: the widget for Qt programs.
QT_PUBLIC = {"LayoutBoxWidget.h"}
# Where a private header of the toolkit belongs: the room whose sources first need it.
TOOLKIT_PRIVATE_LEVEL = {
    "QtBridge.h": "graphics",
    "HostWidgets.h": "controls",
    "ControlIndex.h": "controls",
    "DeferredUpdate.h": "controls",
    "FormSyntax.h": "streaming",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_TYPE = re.compile(r"\b(QPainter|QImage|QPixmap|QFont\w*|QColor)\b")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def sources(folder):
    for base, _, names in os.walk(os.path.join(ROOT, folder)):
        for n in names:
            if n.endswith((".h", ".cpp")):
                yield os.path.join(base, n)


def private_headers():
    """Maps each private header's name to (library, room or None)."""
    where = {}
    for library in ["textutil", "toolkit", "layout", "qt"]:
        for p in sources(os.path.join(library, "private")):
            if p.endswith(".h"):
                name = os.path.basename(p)
                room = TOOLKIT_PRIVATE_LEVEL.get(name, "streaming") if library == "toolkit" else None
                where[name] = (library, room)
    return where


def place_of(path):
    """(layer, room, kind) of a source file; kind is public, private, testing or source."""
    rel = os.path.relpath(path, ROOT).split(os.sep)
    name = rel[-1]
    if os.path.join(*rel[:2]) == PUBLIC_DIR:
        layer, room = PUBLIC.get(name, ("programs", None))
        return layer, room, "public"
    if rel[0] == "toolkit":
        if rel[1] == "private":
            return "toolkit", TOOLKIT_PRIVATE_LEVEL.get(name, "streaming"), "private"
        if rel[1] == "testing":
            return "toolkit", "streaming", "testing"
        return "toolkit", rel[1] if rel[1] in ROOMS else "streaming", "source"
    if rel[0] in ("textutil", "layout", "qt"):
        return rel[0], None, "private" if "private" in rel[1:-1] else "source"
    return "programs", None, "source"


def main():
    private = private_headers()
    faults = []
    folders = ["include", "textutil", "toolkit", "layout", "qt", "designer", "demo", "tools",
               "examples"]
    files = [p for f in folders for p in sources(f)]
    for path in files:
        layer, room, kind = place_of(path)
        rel = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if kind == "public":
            if os.path.basename(path) not in PUBLIC:
                faults.append(rel + ": not a public header of any library (list it or move it)")
            if os.path.basename(path) not in QT_PUBLIC:
                code = COMMENT.sub("", text)
                for m in QT_TYPE.finditer(code):
                    line = code.count("\n", 0, m.start()) + 1
                    faults.append("%s:%d: %s (no Qt painting or text type in a public header)"
                                  % (rel, line, m.group(1)))
        for m in INCLUDE.finditer(text):
            bracket, name = m.group(1), m.group(2)
            base = os.path.basename(name)
            line = text.count("\n", 0, m.start()) + 1
            where_from = "%s:%d: #include %s" % (rel, line, name)
            if bracket == "<" and re.match(r"Q[A-Za-z]|Qt[A-Z]", base):
                if layer in ("textutil", "layout") or (kind == "public"
                                                       and base not in QT_PUBLIC
                                                       and os.path.basename(path) not in QT_PUBLIC):
                    faults.append(where_from + " (no Qt header here)")
                continue
            if name.startswith("LayoutBox/") or (kind == "public" and bracket == '"'
                                                  and base in PUBLIC):
                if base not in PUBLIC:
                    faults.append(where_from + " (no such public header)")
                    continue
                to_layer, to_room = PUBLIC[base]
            elif bracket == '"' and base in private:
                to_layer, to_room = private[base]
                if kind == "public":
                    faults.append(where_from + " (a public header includes a private one)")
                    continue
                if to_layer != layer:
                    faults.append(where_from + " (a private header of %s)" % to_layer)
                    continue
            elif bracket == '"' and base == "SyntheticInput.h":
                if layer != "programs" and kind != "testing":
                    faults.append(where_from + " (a test helper inside a library)")
                continue
            else:
                continue
            if TOP.index(to_layer) > TOP.index(layer):
                faults.append(where_from + " (%s may not include %s)" % (layer, to_layer))
            elif layer == "toolkit" and to_layer == "toolkit" and to_room and room:
                if ROOMS.index(to_room) > ROOMS.index(room):
                    faults.append(where_from + " (%s may not include %s)" % (room, to_room))
    for fault in faults:
        print(fault)
    print("%d files checked, %d includes against the layers" % (len(files), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
