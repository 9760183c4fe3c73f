#!/usr/bin/python3
"""A real screen reader on the page: `layoutbox view` on its own X server (Xvfb), a private
D-Bus session with the AT-SPI bus, and Orca, whose speech goes through speech-dispatcher to a
generic output module that appends each utterance to a file (no audio device). Keys come from
a real X client (xdotool); the test checks what Orca said: the word under the mark on entering
the box, a word without a role word after it, "selected" after Space, and the hidden text once
it shows, and Orca's flat review reading the page's words.

With --words N it measures instead of testing: a page of N words, flat review entered on the
first word, and the time from the key to the first thing flat review reads (a figure for a
person to read, not a check); then Orca's say-all from that word, and what it read.

Waits are for conditions (the window mapped, speech quiet), never fixed sleeps. Only one Orca
can run for a user: the test holds a lock for its run and stops only the Orca it started. HOME,
the configuration and the runtime folder are private temporary ones, so it runs as root too.

Run without --inner it starts Xvfb and runs itself again inside dbus-run-session."""

import argparse
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xserver import Failure, start_xvfb, wait_for  # noqa: E402

PAGE = ["Alpha beta gamma", "{hidden=secret_words} delta", "{STARTTABLE=3}",
        "Fruit|Colour|Taste", "apple|red|sweet", "{STOPTABLE} epsilon zeta"]
TITLE = "^layoutbox view - page.txt$"


def outer(args):
    for tool in ("Xvfb", "dbus-run-session", "xdotool", "orca", "speech-dispatcher"):
        if not shutil.which(tool):
            raise Failure(tool + " is missing: run scripts/install-deps.sh")
    # One Orca per user: wait for any other run of this test to finish.
    lock = open(os.path.join(tempfile.gettempdir(), "layoutbox-orca-%d.lock" % os.getuid()), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    work = tempfile.mkdtemp(prefix="layoutbox-orca-")
    xvfb, display = start_xvfb()
    try:
        runtime = os.path.join(work, "run")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, DISPLAY=display, HOME=work, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_CACHE_HOME=os.path.join(work, "cache"), GSETTINGS_BACKEND="memory",
                   NO_AT_BRIDGE="0", GTK_A11Y="atspi")
        env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run(["dbus-run-session", "--", "/usr/bin/python3",
                               os.path.abspath(__file__), "--inner", "--layoutbox",
                               os.path.abspath(args.layoutbox), "--work", work]
                              + (["--words", str(args.words)] if args.words else []),
                              env=env, timeout=400 + (args.words or 0) // 100).returncode
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
        lock.close()


def configure_speech(work, speech_log):
    conf = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(os.path.join(conf, "modules"))
    with open(os.path.join(conf, "modules", "capture.conf"), "w") as f:
        f.write('GenericExecuteSynth "printf \'%%s\\\\n\' \\"$DATA\\" >> %s"\n' % speech_log)
        f.write('GenericCmdDependency "printf"\n')
        f.write('AddVoice "en" "MALE1" "x"\n')
        f.write('GenericLanguage "en" "en" "utf-8"\n')
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('AddModule "capture" "sd_generic" "capture.conf"\n')
        f.write('DefaultModule capture\n')
        f.write('LanguageDefaultModule "en" "capture"\n')
        f.write('SymbolsPreproc "char"\n')
        f.write('Timeout 30\n')
        # No sound device: libao's null driver takes the sound the module never makes.
        f.write('AudioOutputMethod "libao"\n')
    with open(os.path.join(os.environ["HOME"], ".libao"), "w") as f:
        f.write("default_driver=null\n")


def inner(args):
    work = args.work
    speech_log = os.path.join(work, "speech.txt")
    open(speech_log, "w").close()
    configure_speech(work, speech_log)
    page = os.path.join(work, "page.txt")
    with open(page, "w") as f:
        if args.words:
            # Ten words a row, each word its own.
            words = ["w%d" % i for i in range(args.words)]
            f.write("\n".join(" ".join(words[i:i + 10]) for i in range(0, len(words), 10)))
        else:
            f.write("\n".join(PAGE))
        f.write("\n")

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility",
                    "true"], env=env, capture_output=True)
    log = tempfile.TemporaryFile()
    orca_log = tempfile.TemporaryFile()
    orca = subprocess.Popen(["orca", "--replace"], env=env, stdout=orca_log, stderr=orca_log)
    viewer = None

    def spoken():
        with open(speech_log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def alive():
        if orca.poll() is not None:
            raise Failure("orca ended with exit code %d" % orca.returncode)
        if viewer is not None and viewer.poll() is not None:
            raise Failure("layoutbox ended with exit code %d" % viewer.returncode)

    def quiet(since, deadline=60.0):
        """Waits until the speech file has grown past `since` and then stays the same for a
        while; returns what was said after `since`."""
        state = {"size": -1, "at": time.monotonic()}

        def settled():
            alive()
            size = os.path.getsize(speech_log)
            now = time.monotonic()
            if size != state["size"]:
                state["size"], state["at"] = size, now
                return False
            return size > since and now - state["at"] > 1.5
        wait_for("Orca to speak and fall quiet", settled, deadline=deadline)
        return spoken()[since:]

    def keys(*names, deadline=60.0):
        before = os.path.getsize(speech_log)
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(names), env=env,
                       check=True, timeout=30)
        return quiet(before, deadline)

    try:
        # Orca speaks its welcome once it is up.
        quiet(0)
        viewer = subprocess.Popen([args.layoutbox, "view", page, "--width", "500", "--height",
                                   "300"], env=env, stdout=log, stderr=log, cwd=work)

        def window():
            alive()
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                                   env=env, capture_output=True, timeout=30).stdout.split()
            return found[0].decode() if found else None
        win = wait_for("the viewer's window", window, deadline=60.0)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], env=env, timeout=30)
        entry = quiet(0)
        # The box takes the focus in the window: the word under the mark is heard.
        first = "w0" if args.words else "Alpha"
        said = entry if first in entry else keys("Tab")
        checks = []
        if args.words:
            return measure(said, keys, spoken, speech_log, env)
        if "Alpha" not in said:
            raise Failure("on entry Orca said %r" % said)
        checks.append("the word on entry")
        # Before the word, the box itself: Orca reads the line at its caret, every letter.
        if "Alpha beta gamma" not in said:
            raise Failure("on entry Orca read the box's line as %r" % said)
        checks.append("the line at the caret")

        said = keys("Right")
        if "beta" not in said or "label" in said or "paragraph" in said:
            raise Failure("on Right Orca said %r" % said)
        checks.append("a word without a role word")

        said = keys("space")
        if "selected" not in said:
            raise Failure("on Space Orca said %r" % said)
        checks.append("'selected' after Space")

        # Down to the hidden-text icon's row, then Home: the icon; Space shows the text, which
        # comes next.
        said = keys("Down", "Home")
        keys("space")
        said = keys("Right")
        if "secret words" not in said:
            raise Failure("on showing the hidden text Orca said %r" % said)
        checks.append("the hidden text when shown")

        # Down into the table, on its header row: Orca reads the cell as a column header;
        # Down to the row below, which Orca reads whole, as it does a table's row by default.
        said = keys("Down")
        if "Colour" not in said or "column header" not in said:
            raise Failure("entering the table Orca said %r" % said)
        said = keys("Down")
        if "red" not in said:
            raise Failure("on the table's second row Orca said %r" % said)
        checks.append("the table's header cell and a row")

        # Flat review (the keypad's minus in Orca's desktop layout) reads what is on screen,
        # from the focused cell; keypad 8 reads the whole line it is on.
        said = keys("KP_Subtract")
        if "flat review" not in said.lower() or "red" not in said:
            raise Failure("entering flat review Orca said %r" % said)
        said = keys("KP_Up")
        if "apple" not in said or "sweet" not in said:
            raise Failure("on the current line in flat review Orca said %r" % said)
        keys("KP_Subtract")
        checks.append("flat review of the page")
        print("ok: Orca said " + ", ".join(checks))
        return 0
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
        sys.stderr.write("everything Orca said:\n" + spoken())
        for name, f in (("layoutbox", log), ("orca", orca_log)):
            f.seek(0)
            sys.stderr.write("%s's output:\n%s\n" % (name, f.read().decode(errors="replace")[-4000:]))
        return 1
    finally:
        for p in (viewer, orca):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def measure(entry, keys, spoken, speech_log, env):
    """Prints how long Orca's flat review takes to read the first thing on the page, and what
    Orca's say-all reads from the focused word."""
    if "w0" not in entry:
        raise Failure("on entry Orca said %r" % entry)
    before = os.path.getsize(speech_log)
    start = time.monotonic()
    subprocess.run(["xdotool", "key", "--clearmodifiers", "KP_Subtract"], env=env, check=True,
                   timeout=30)

    def first_word():
        said = spoken()[before:]
        return "w0" in said and said
    said = wait_for("flat review's first word", first_word, deadline=300.0)
    print("flat review: first word after %.2f s: %r" % (time.monotonic() - start, said))
    keys("KP_Subtract")
    said = keys("KP_Add", deadline=120.0)
    print("say-all read: %r" % said[-300:])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--layoutbox", required=True)
    parser.add_argument("--inner", action="store_true")
    parser.add_argument("--work")
    parser.add_argument("--words", type=int, default=0,
                        help="measure flat review and say-all on a page of this many words")
    args = parser.parse_args()
    try:
        return inner(args) if args.inner else outer(args)
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
