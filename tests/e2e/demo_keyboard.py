#!/usr/bin/env python3
"""The demo without a mouse, in a real X window: start project1 on its own X server (Xvfb),
press "Set text to LayoutBox", then only keys from a real X client (xdotool): Tab into the box,
Right, Space, Ctrl+C, and read the clipboard with xclip; then Ctrl+A, Ctrl+C and the whole
text. Waits are for states (a window, the clipboard's text), never fixed sleeps."""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_window import BUTTON1, click, run  # noqa: E402
from xserver import Failure, start_session, wait_for  # noqa: E402


def find_window(demo, env):
    def found():
        if demo.poll() is not None:
            raise Failure("project1 ended with exit code %d" % demo.returncode)
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                             env=env, capture_output=True, timeout=60).stdout.split()
        return ids[0].decode() if ids else None
    return wait_for("a window named Form1", found, deadline=60.0)


def clipboard(env):
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env, capture_output=True,
                       timeout=30)
    return r.stdout.decode(errors="replace") if r.returncode == 0 else None


def keys(window, env, *names):
    run(["xdotool", "key", "--window", window, "--clearmodifiers"] + list(names), env)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--project1", required=True)
    args = parser.parse_args()
    xvfb, env = start_session(("xdotool", "xclip"))
    log = tempfile.TemporaryFile()
    demo = None
    try:
        demo = subprocess.Popen([args.project1], env=env, stdout=log, stderr=log)
        window = find_window(demo, env)
        run(["xdotool", "windowfocus", "--sync", window], env)
        click(window, BUTTON1, env)

        # The button keeps the focus after the click; the chain goes on to "Close" and round
        # to the box, the first stop of the form.
        keys(window, env, "Tab", "Tab", "Right", "space", "ctrl+c")
        wait_for("the selected word on the clipboard", lambda: clipboard(env) == "your")

        keys(window, env, "ctrl+a", "ctrl+c")
        whole = "Put your text here.\nDon't be afraid to experiment !"
        try:
            wait_for("every word on the clipboard", lambda: clipboard(env) == whole)
        except Failure:
            raise Failure("the clipboard holds %r, not %r" % (clipboard(env), whole))
        print("ok: Tab into the box, Space selected a word, Ctrl+C and Ctrl+A copied")
        return 0
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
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
