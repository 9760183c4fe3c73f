#!/usr/bin/env python3
"""`layoutbox view` (offscreen) against files that behave badly: the page file replaced by a
FIFO, which the viewer must refuse without waiting on it and recover from when a regular file
comes back; and a file written to every 24 ms without pause, which the viewer must still show
as it grows rather than wait for the writer to stop.

The tool reports each page and each unreadable file as a JSON line; every step waits for its
line, with a deadline only so that a broken build fails instead of hanging."""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from view_window import Lines, write_page
from xserver import Failure


def stop(viewer):
    if viewer.poll() is None:
        viewer.terminate()
        try:
            viewer.wait(timeout=30)
        except subprocess.TimeoutExpired:
            viewer.kill()
            viewer.wait()


@contextlib.contextmanager
def viewer_on(layoutbox, page, first_lines, stderr):
    """Writes the page, starts the viewer on it and waits for its first page; yields the
    viewer's output lines and stops the viewer at the end."""
    write_page(page, first_lines)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    viewer = subprocess.Popen([layoutbox, "view", page, "--width", "300", "--height", "200"],
                              env=env, stdout=subprocess.PIPE, stderr=stderr)
    try:
        lines = Lines(viewer.stdout)
        lines.expect("the first page", lambda e: e["event"] == "page")
        yield lines
    finally:
        stop(viewer)


def fifo_in_place_of_the_file(layoutbox, work, stderr):
    page = os.path.join(work, "fifo-page.txt")
    with viewer_on(layoutbox, page, ["one line"], stderr) as lines:
        os.remove(page)
        os.mkfifo(page)
        lines.expect("the FIFO reported unreadable",
                     lambda e: e["event"] == "unreadable" and "regular file" in e["message"],
                     deadline=20)
        # A regular file put back is shown again: the window did not hang on the FIFO.
        os.remove(page)
        write_page(page, ["back", "again", "here"])
        shown = lines.expect("the page of the file put back",
                             lambda e: e["event"] == "page" and e["lines"] == 3, deadline=20)
        print("view: refused the FIFO and showed %s" % shown)


def continuous_writes(layoutbox, work, stderr):
    page = os.path.join(work, "growing-page.txt")
    with viewer_on(layoutbox, page, ["line 0"], stderr) as lines:
        writing = threading.Event()
        writing.set()
        written = [1]

        def writer():
            # An append every 24 ms for four seconds, never a pause of 50 ms.
            end = time.monotonic() + 4.0
            while time.monotonic() < end:
                with open(page, "a") as f:
                    f.write("line %d\n" % written[0])
                written[0] += 1
                time.sleep(0.024)
            writing.clear()

        thread = threading.Thread(target=writer, daemon=True)
        thread.start()
        # Two pages, each longer than the last, while the writer is still at work.
        seen = []
        while len(seen) < 2:
            event = lines.expect("a page while the file is being written",
                                 lambda e: e["event"] == "page", deadline=10)
            if not writing.is_set():
                raise Failure("only %d page(s) came before the writer stopped: %s"
                              % (len(seen), seen))
            seen.append(event["lines"])
        thread.join()
        if not seen[0] < seen[1] < written[0]:
            raise Failure("pages of %s lines while %d were written" % (seen, written[0]))
        print("view: pages of %s lines shown while the file grew to %d" % (seen, written[0]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--layoutbox", required=True)
    parser.add_argument("--out-dir", default=".")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="layoutbox-view-files-", dir=args.out_dir)
    stderr_path = os.path.join(work, "stderr.txt")
    passed = False
    try:
        with open(stderr_path, "wb") as stderr:
            fifo_in_place_of_the_file(args.layoutbox, work, stderr)
            continuous_writes(args.layoutbox, work, stderr)
        passed = True
    finally:
        if not passed and os.path.exists(stderr_path):
            with open(stderr_path, errors="replace") as f:
                sys.stderr.write("layoutbox view's standard error:\n" + f.read())
        if passed:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAIL: " + str(e), file=sys.stderr)
        sys.exit(1)
