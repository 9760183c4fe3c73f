#!/usr/bin/env python3
"""The demo program in a real X window: start project1 on its own X server (Xvfb) with Qt's
xcb platform, press "Set text to LayoutBox" with a real X client (xdotool), take a picture of
the window (ImageMagick's import) and compare it with the layout that `layoutbox dump` gives
for the same lines: every word in its place and colour, the rule's groove where the layout has
a rule, and nothing anywhere else in the box. Then press "Close" and expect exit code 0.

Waits are for the program to reach a state (a window, a repaint, an exit); each has a generous
deadline only so that a broken build fails instead of hanging."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

from xserver import Failure, start_session, wait_for

SAMPLE = [
    "Put your text here.",
    "{drawline}",
    "{fontcolor=red} Don't be afraid to experiment !",
]

# The form's controls, client coordinates (the form's definition in demo/Unit1.cpp).
BOX = (24, 152, 369, 129)
BUTTON1 = (24, 104, 201, 33)
BUTTON2 = (272, 104, 121, 33)
MEMO = (24, 8, 369, 89)

CL_RED = 0x0000FF


def run(args, env, timeout=60, **kw):
    return subprocess.run(args, env=env, timeout=timeout, check=True, capture_output=True, **kw)


class Picture:
    def __init__(self, ppm):
        self.ppm = ppm
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("unexpected picture format %r" % fields)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def save_png(self, path, env):
        subprocess.run(["convert", "ppm:-", "png:" + path], input=self.ppm, env=env, check=False)


def grab(window, env):
    return Picture(run(["import", "-window", window, "-depth", "8", "ppm:-"], env).stdout)


def differs(a, b, amount):
    return any(abs(p - q) > amount for p, q in zip(a, b))


def is_red(p):
    return p[0] > 150 and p[1] < 100 and p[2] < 100


def is_dark(p):
    return max(p) < 110


def click(window, rect, env):
    x, y = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
    run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], env)


def expected_layout(layoutbox, env):
    dump_env = dict(env, QT_QPA_PLATFORM="offscreen")
    out = run([layoutbox, "dump", "-"], dump_env, input="\n".join(SAMPLE).encode()).stdout
    import json
    return [json.loads(line) for line in out.decode().splitlines() if line]


def box_inset(picture, children, background):
    """How far the box's view lies inside the box's outer edge: the frame's width. Taken as the
    inset at which every child's rectangle holds ink and nothing lies outside them."""
    for inset in range(0, 4):
        if not stray_ink(picture, children, background, inset) and all(
                ink_in(picture, c, background, inset) for c in children
                if c["class"] == "TLayoutLabel"):
            return inset
    return None


def view_rect(inset):
    return (BOX[0] + inset, BOX[1] + inset, BOX[2] - 2 * inset, BOX[3] - 2 * inset)


def child_pixels(picture, c, inset):
    vx, vy, vw, vh = view_rect(inset)
    for y in range(c["top"], c["top"] + c["height"]):
        for x in range(c["left"], c["left"] + c["width"]):
            if 0 <= x < vw and 0 <= y < vh:
                yield picture.pixel(vx + x, vy + y)


def ink_in(picture, c, background, inset):
    return [p for p in child_pixels(picture, c, inset) if differs(p, background, 60)]


def stray_ink(picture, children, background, inset):
    vx, vy, vw, vh = view_rect(inset)
    stray = []
    for y in range(vh):
        for x in range(vw):
            if any(c["left"] <= x < c["left"] + c["width"] and c["top"] <= y < c["top"] + c["height"]
                   for c in children):
                continue
            p = picture.pixel(vx + x, vy + y)
            if differs(p, background, 12):
                stray.append((x, y, p))
    return stray


def check_groove(picture, bevel, background, inset):
    vx, vy, _, _ = view_rect(inset)
    left, top, width, height = bevel["left"], bevel["top"], bevel["width"], bevel["height"]
    row_top = [picture.pixel(vx + x, vy + top) for x in range(left + 1, left + width - 1)]
    row_bottom = [picture.pixel(vx + x, vy + top + height - 1) for x in range(left + 1, left + width - 1)]
    darker = sum(1 for p in row_top if sum(p) + 30 < sum(background))
    lighter = sum(1 for p in row_bottom if sum(p) > sum(background) + 15)
    if darker < 0.9 * len(row_top):
        raise Failure("the rule at %s has no dark top edge (%d of %d pixels)" % (bevel, darker, len(row_top)))
    if lighter < 0.9 * len(row_bottom):
        raise Failure("the rule at %s has no light bottom edge (%d of %d pixels)" % (bevel, lighter, len(row_bottom)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--project1", required=True)
    parser.add_argument("--layoutbox", required=True)
    parser.add_argument("--out-dir", default=".")
    parser.add_argument("--expect-rule", choices=["yes", "auto"], default="yes",
                        help="yes: the layout must have a rule and the window its groove; "
                             "auto: check the groove wherever the layout has a rule")
    args = parser.parse_args()

    xvfb, env = start_session(("xdotool", "import", "convert", "xprop"))
    log = tempfile.TemporaryFile()
    demo = None
    picture = None
    try:
        demo = subprocess.Popen([args.project1], env=env, stdout=log, stderr=log)

        def form_window():
            if demo.poll() is not None:
                raise Failure("project1 ended with exit code %d before showing a window"
                              % demo.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                                   env=env, capture_output=True, timeout=60).stdout.split()
            if len(found) > 1:
                raise Failure("expected one window named Form1, found %d" % len(found))
            return found[0].decode() if found else None
        window = wait_for("a window named Form1", form_window, deadline=60.0)

        icon = run(["xprop", "-id", window, "_NET_WM_ICON"], env).stdout.decode()
        if "Icon (32 x 32)" not in icon:
            raise Failure("the window has no 32x32 icon: " + icon[:200])

        children = expected_layout(args.layoutbox, env)
        labels = [c for c in children if c["class"] == "TLayoutLabel"]
        bevels = [c for c in children if c["class"] == "TBevel"]
        if [c["caption"] for c in labels] != "Put your text here. Don't be afraid to experiment !".split():
            raise Failure("layoutbox dump gave other words: %s" % [c.get("caption") for c in labels])
        if args.expect_rule == "yes" and not bevels:
            raise Failure("the layout of {drawline} has no rule (no TBevel in the dump)")

        # Before the press: the memo shows its text, the box nothing.
        def memo_painted():
            p = grab(window, env)
            return p if any(is_dark(p.pixel(x, y)) for y in range(MEMO[1] + 4, MEMO[1] + 24)
                            for x in range(MEMO[0] + 4, MEMO[0] + 60)) else None
        picture = wait_for("the memo's text to be painted", memo_painted)
        background = picture.pixel(BOX[0] + BOX[2] - 8, BOX[1] + BOX[3] - 8)
        if stray_ink(picture, [], background, 3):
            raise Failure("the box shows something before the first press")

        click(window, BUTTON1, env)

        def red_words():
            p = grab(window, env)
            red = sum(1 for y in range(BOX[1], BOX[1] + BOX[3]) for x in range(BOX[0], BOX[0] + BOX[2])
                      if is_red(p.pixel(x, y)))
            return p if red > 20 else None
        picture = wait_for("red words in the box", red_words)
        picture.save_png(os.path.join(args.out_dir, "demo-window.png"), env)

        inset = box_inset(picture, children, background)
        if inset is None:
            raise Failure("the box does not show the layout that layoutbox dump gives: %s"
                          % stray_ink(picture, children, background, 1)[:10])
        for c in labels:
            ink = ink_in(picture, c, background, inset)
            red = c["font"]["color"] == CL_RED
            matching = [p for p in ink if (is_red(p) if red else is_dark(p))]
            if len(matching) < 3:
                raise Failure("the word %r at (%d, %d) is not shown in %s" % (
                    c["caption"], c["left"], c["top"], "red" if red else "black"))
            if not red and any(is_red(p) for p in ink):
                raise Failure("the word %r is red" % c["caption"])
        for bevel in bevels:
            check_groove(picture, bevel, background, inset)
        if not bevels:
            print("note: this build lays {drawline} out as nothing; the window shows nothing there")

        click(window, BUTTON2, env)
        try:
            code = demo.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("project1 did not end after Close")
        if code != 0:
            raise Failure("project1 ended with exit code %d" % code)
        print("ok: words in place and colour, %d rule(s), exit code 0 after Close" % len(bevels))
        return 0
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
        if picture is not None:
            picture.save_png(os.path.join(args.out_dir, "demo-window-FAILED.png"), env)
        log.seek(0)
        sys.stderr.write(log.read().decode(errors="replace"))
        return 1
    finally:
        if demo is not None and demo.poll() is None:
            demo.kill()
            demo.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
