"""What the end-to-end tests share: an X server of their own and waiting for a state."""

import os
import shutil
import subprocess
import time


class Failure(Exception):
    pass


def wait_for(what, test, deadline=30.0):
    end = time.monotonic() + deadline
    while True:
        result = test()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure("gave up waiting for " + what)
        time.sleep(0.1)


def start_xvfb():
    """Starts Xvfb on a free display, which it names itself; returns the process and ":N"."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-dpi", "96",
         "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                xvfb.kill()
                raise Failure("Xvfb did not start")
            number += chunk
    return xvfb, ":" + number.decode().strip()


def start_session(tools):
    """Checks that the tools are there and starts an X server; returns the server and the
    environment in which programs run on it with Qt's xcb platform."""
    for tool in ("Xvfb",) + tuple(tools):
        if not shutil.which(tool):
            raise Failure(tool + " is missing: run scripts/install-deps.sh")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    if "ASAN_OPTIONS" in env:
        # The X keyboard library strndup()s a buffer that has no terminating zero; strndup
        # stops at its bound, which strict string checking does not take into account.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    return xvfb, env
