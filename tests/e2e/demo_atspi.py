#!/usr/bin/python3
"""The demo read by a real screen-reader client: project1 on its own X server (Xvfb) and a
private D-Bus session (dbus-run-session), where the AT-SPI bus starts on demand
(at-spi-bus-launcher). pyatspi presses "Set text to LayoutBox" through the button's action,
finds the box's words by name in the document, toggles one through its "Press" action and sees
its selected state change. Waits are for states, never fixed sleeps.

Run without --inner it starts Xvfb and runs itself again inside dbus-run-session."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xserver import Failure, start_xvfb, wait_for  # noqa: E402


def outer(args):
    for tool in ("Xvfb", "dbus-run-session", "/usr/libexec/at-spi-bus-launcher"):
        if not shutil.which(tool) and not os.path.exists(tool):
            raise Failure(tool + " is missing: run scripts/install-deps.sh")
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run(["dbus-run-session", "--", "/usr/bin/python3",
                               os.path.abspath(__file__), "--inner", "--project1", args.project1],
                              env=env, timeout=240).returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


def inner(args):
    import pyatspi

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    log = tempfile.TemporaryFile()
    demo = subprocess.Popen([args.project1], env=env, stdout=log, stderr=log)

    def alive():
        if demo.poll() is not None:
            raise Failure("project1 ended with exit code %d" % demo.returncode)

    def find(root, role, name):
        def match(a):
            try:
                return a.getRole() == role and a.name == name
            except Exception:
                return False
        return pyatspi.findDescendant(root, match)

    try:
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            alive()
            for app in desktop:
                if app is not None and app.name == "project1":
                    return app
            return None
        app = wait_for("project1 on the AT-SPI bus", application, deadline=60.0)

        button = wait_for("the button 'Set text to LayoutBox'", lambda: alive() or find(
            app, pyatspi.ROLE_PUSH_BUTTON, "Set text to LayoutBox"), deadline=60.0)
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure("the button has no Press action: %s" % names)
        action.doAction(names.index("Press"))

        def document():
            alive()
            doc = pyatspi.findDescendant(app, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_FRAME
                                         or a.getRole() == pyatspi.ROLE_DOCUMENT_TEXT)
            if doc is None:
                return None
            doc.clearCache()
            words = [doc.getChildAtIndex(i).name for i in range(doc.childCount)]
            return (doc, words) if "experiment" in words else None
        doc, words = wait_for("the box's words in its document", document)
        expected = "Put your text here. Don't be afraid to experiment !".split()
        if [w for w in words if w] != expected:
            raise Failure("the document reads %s" % words)

        word = doc.getChildAtIndex(words.index("afraid"))
        # A word is a paragraph: screen readers say no role word after it.
        if word.getRole() != pyatspi.ROLE_PARAGRAPH:
            raise Failure("a word has the role %s" % word.getRoleName())

        def selected():
            word.clearCache()
            return word.getState().contains(pyatspi.STATE_SELECTED)
        if selected():
            raise Failure("the word starts selected")
        if not word.getState().contains(pyatspi.STATE_SELECTABLE):
            raise Failure("the word is not selectable")
        word.queryAction().doAction(0)
        wait_for("the word to read as selected", selected)
        word.queryAction().doAction(0)
        wait_for("the word to read as not selected", lambda: not selected())
        print("ok: pressed the button, read %d words, toggled 'afraid' through its action"
              % len(expected))
        return 0
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
        log.seek(0)
        sys.stderr.write(log.read().decode(errors="replace"))
        return 1
    finally:
        if demo.poll() is None:
            demo.kill()
            demo.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--project1", required=True)
    parser.add_argument("--inner", action="store_true")
    args = parser.parse_args()
    try:
        return inner(args) if args.inner else outer(args)
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
