#!/usr/bin/env python3
"""`layoutbox view` in a real X window: start it on its own X server (Xvfb) with Qt's xcb
platform on a page file, then change the file the way editors do (a new file renamed over the
old one), take the file away and bring it back, and press words and an icon with a real X
client (xdotool). The tool reports each new page, each unreadable file and each press as a JSON
line on standard output; every step waits for its line. A word found only on the newest page
answering a press shows that page is the one on the screen; a word of the last good page
answering while the file is gone shows that page stayed.

Waits are for the program to reach a state; each has a generous deadline only so that a broken
build fails instead of hanging."""

import argparse
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from xserver import Failure, start_session, wait_for

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
WIDTH, HEIGHT = 420, 200

FIRST = ["First page {fontcolor=red}here", "{sound=ping.wav} the icon", "{drawline}"]
SECOND = ["Second {fontcolor=blue}version shown", "{drawline}", "{sound=pong.wav} again"]


class Lines:
    """The tool's standard output, one parsed JSON object per line, as they come."""

    def __init__(self, stream):
        self.queue = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            self.queue.put(raw.decode(errors="replace").rstrip("\n"))
        self.queue.put(None)

    def expect(self, what, match, deadline=30.0):
        end = time.monotonic() + deadline
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise Failure("gave up waiting for %s; lines so far:\n%s"
                              % (what, "\n".join(self.seen)))
            try:
                line = self.queue.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise Failure("the tool ended while waiting for %s; lines:\n%s"
                              % (what, "\n".join(self.seen)))
            self.seen.append(line)
            try:
                event = json.loads(line)
            except ValueError:
                raise Failure("not a JSON line: %r" % line)
            if match(event):
                return event


def write_page(path, lines):
    """Writes a new file beside the page and renames it over the page, as editors save."""
    temporary = path + ".new"
    with open(temporary, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(temporary, path)


def layout_of(layoutbox, path, env):
    out = subprocess.run([layoutbox, "dump", path, "--width", str(WIDTH), "--height",
                          str(HEIGHT), "--base", EXAMPLES],
                         env=dict(env, QT_QPA_PLATFORM="offscreen"), check=True,
                         capture_output=True, timeout=60).stdout
    return [json.loads(line) for line in out.decode().splitlines() if line]


def screenshot(env, window, path):
    """The window's pixels as rows of (r, g, b), read from the PPM that `import` writes."""
    subprocess.run(["import", "-window", window, "-depth", "8", "ppm:" + path], env=env, check=True,
                   capture_output=True, timeout=60)
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:  # magic, width, height, maximum, each after white space
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise Failure("not a picture import writes: %r" % fields)
    return [[tuple(data[at + 3 * (y * width + x):at + 3 * (y * width + x) + 3])
             for x in range(width)] for y in range(height)]


def longest_run(rows, top, bottom):
    """The longest stretch of one colour other than the page's own (as it shows near the right
    edge) in rows top..bottom: the groove of a rule."""
    best = 0
    for y in range(max(0, top), min(len(rows), bottom)):
        row = rows[y]
        background = row[len(row) - 5]
        run, colour = 0, None
        for pixel in row:
            if pixel != background and pixel == colour:
                run += 1
            else:
                run = 1 if pixel != background else 0
            colour = pixel
            best = max(best, run)
    return best


def control(children, cls, **fields):
    for c in children:
        if c["class"] == cls and all(c.get(k) == v for k, v in fields.items()):
            return c
    raise Failure("no %s with %s in the layout" % (cls, fields))


def click(env, window, c):
    # The page fills the window; its view lies inside the box's frame of a pixel or two, well
    # within the control's middle.
    x, y = c["left"] + c["width"] // 2 + 2, c["top"] + c["height"] // 2 + 2
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
                   env=env, check=True, timeout=60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--layoutbox", required=True)
    parser.add_argument("--out-dir", default=".")
    args = parser.parse_args()
    xvfb, env = start_session(("xdotool",))
    work = tempfile.mkdtemp(prefix="layoutbox-view-", dir=args.out_dir)
    page = os.path.join(work, "page.txt")
    stderr_path = os.path.join(work, "stderr.txt")
    viewer = None
    passed = False
    try:
        write_page(page, FIRST)
        first_layout = layout_of(args.layoutbox, page, env)
        with open(stderr_path, "wb") as stderr:
            viewer = subprocess.Popen(
                [args.layoutbox, "view", page, "--width", str(WIDTH), "--height", str(HEIGHT),
                 "--base", EXAMPLES], env=env, stdout=subprocess.PIPE, stderr=stderr)
        lines = Lines(viewer.stdout)
        shown = lines.expect("the first page", lambda e: e["event"] == "page")
        if shown["lines"] != len(FIRST) or shown["controls"] != len(first_layout):
            raise Failure("first page: %s, the layout has %d controls" % (shown, len(first_layout)))

        def find_window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^layoutbox view - page.txt$"], env=env,
                                   capture_output=True, timeout=60).stdout.split()
            return found[0].decode() if found else None
        window = wait_for("the viewer's window", find_window)

        # The first page is laid out at the width the window is shown with: its rule spans
        # the window less the margins, as the dump at that width says.
        rule = control(first_layout, "TBevel")
        picture = os.path.join(work, "first.ppm")

        def rule_drawn():
            run = longest_run(screenshot(env, window, picture), rule["top"], rule["top"] + 8)
            return run if run > 40 else None
        drawn = wait_for("the first page's rule on the screen", rule_drawn)
        if abs(drawn - rule["width"]) > 3:
            raise Failure("the first page's rule is %d pixels wide on the screen; laid out at "
                          "%d pixels it is %d" % (drawn, WIDTH, rule["width"]))

        # A press on a word and on the icon of the first page.
        click(env, window, control(first_layout, "TLayoutLabel", caption="here"))
        word = lines.expect("the press on 'here'", lambda e: e["event"] == "word")
        if word["word"] != "here" or word["button"] != "left":
            raise Failure("the press gave %s" % word)
        click(env, window, control(first_layout, "TLayoutIcon"))
        icon = lines.expect("the press on the icon", lambda e: e["event"] == "icon")
        if icon != {"event": "icon", "kind": "sound", "fileName": "ping.wav"}:
            raise Failure("the icon gave %s" % icon)

        # The file replaced: the new page comes, and its own word answers.
        write_page(page, SECOND)
        second_layout = layout_of(args.layoutbox, page, env)
        shown = lines.expect("the second page", lambda e: e["event"] == "page")
        if shown["lines"] != len(SECOND) or shown["controls"] != len(second_layout):
            raise Failure("second page: %s, the layout has %d controls"
                          % (shown, len(second_layout)))
        click(env, window, control(second_layout, "TLayoutLabel", caption="version"))
        word = lines.expect("the press on 'version'", lambda e: e["event"] == "word")
        if word["word"] != "version":
            raise Failure("the second page's word pressed gave %s" % word)

        # The file gone: the tool says so, and the second page stays on the screen.
        os.remove(page)
        lines.expect("the file reported unreadable", lambda e: e["event"] == "unreadable")
        click(env, window, control(second_layout, "TLayoutLabel", caption="shown"))
        word = lines.expect("the press on 'shown'", lambda e: e["event"] == "word")
        if word["word"] != "shown":
            raise Failure("with the file gone a press gave %s" % word)

        # Back again: the page follows the file once more.
        write_page(page, FIRST)
        shown = lines.expect("the page of the file brought back", lambda e: e["event"] == "page")
        if shown["controls"] != len(first_layout):
            raise Failure("the page brought back: %s" % shown)
        click(env, window, control(first_layout, "TLayoutLabel", caption="First"))
        word = lines.expect("the press on 'First'", lambda e: e["event"] == "word")
        if word["word"] != "First":
            raise Failure("the page brought back answered %s" % word)
        print("layoutbox view: followed the file through %d lines of output" % len(lines.seen))
        passed = True
    finally:
        if viewer is not None and viewer.poll() is None:
            viewer.terminate()
            try:
                viewer.wait(timeout=30)
            except subprocess.TimeoutExpired:
                viewer.kill()
        xvfb.terminate()
        xvfb.wait()
        if os.path.exists(stderr_path):
            with open(stderr_path, errors="replace") as f:
                text = f.read()
            if text.strip():
                sys.stderr.write("layoutbox view's standard error:\n" + text)
        if passed:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAIL: " + str(e), file=sys.stderr)
        sys.exit(1)
