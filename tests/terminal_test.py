#!/usr/bin/env python3
"""The program on a real (pseudo-)terminal, as a person at the keyboard sees it.

The terminal echoes what is typed and shows each line end as a carriage return and a
line feed. Every wait is bounded, so a program that never shows what it should fails
the test instead of blocking it.

    terminal_test.py PROGRAM
"""
import os
import pty
import select
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import texts  # noqa: E402

PROGRAM = sys.argv[1]
WAIT_SECONDS = 10


def on_screen(text):
    """A text of the program as the terminal shows it: each line feed as CR LF."""
    return text.replace("\n", "\r\n").encode()


OPENING, PROMPT, RETRY = on_screen(texts.OPENING), on_screen(texts.PROMPT), on_screen(texts.RETRY)
HEADER = on_screen(texts.HEADER + "\n")  # with its line end


def fail(message, screen):
    sys.exit(f"FAIL: {message}\nthe screen so far: {screen!r}")


class Terminal:
    def __init__(self, ignore_hangup=False):
        pid, fd = pty.fork()
        if pid == 0:
            # A SIGINT ignored by whatever started the test would be inherited.
            signal.signal(signal.SIGINT, signal.SIG_DFL)
            if ignore_hangup:  # as under nohup: the program sees the hang-up as failed writes
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
            os.execv(PROGRAM, [PROGRAM])
        self.pid, self.fd, self.screen, self.seen = pid, fd, b"", 0

    def shows(self, expected, what):
        """Waits until the screen has grown by exactly the expected text."""
        deadline = time.monotonic() + WAIT_SECONDS
        while len(self.screen) < self.seen + len(expected):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                fail(f"{what}: not on the screen within {WAIT_SECONDS} s", self.screen)
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # the program has gone and the terminal hung up
                chunk = b""
            if not chunk:
                fail(f"{what}: the program ended first", self.screen)
            self.screen += chunk
        shown = self.screen[self.seen:]
        if shown != expected:
            fail(f"{what}: expected {expected!r}, shown {shown!r}", self.screen)
        self.seen = len(self.screen)

    def type(self, keys):
        os.write(self.fd, keys)

    def ends(self, what):
        """The wait status, once the program has ended by itself."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == self.pid:
                return status
            try:  # keep the terminal drained so the program is never blocked on it
                if select.select([self.fd], [], [], 0.05)[0]:
                    self.screen += os.read(self.fd, 4096)
            except OSError:
                pass
        os.kill(self.pid, signal.SIGKILL)
        fail(f"{what}: still running after {WAIT_SECONDS} s", self.screen)


def test_example_dialogue_then_ctrl_d():
    t = Terminal()
    # Before any key is pressed: the opening texts and the first prompt, flushed by the
    # program itself as it starts to wait.
    t.shows(OPENING + PROMPT, "the opening and the prompt")
    t.type(b"50\r")
    t.shows(b"50\r\n" + b"50, " + HEADER + b"\r\n<50:\r\n" + PROMPT, "50 inserted")
    t.type(b"abc\r")
    t.shows(b"abc\r\n" + RETRY, "the retry text")
    t.type(b"70\r")
    t.shows(b"70\r\n" + b"50, 70, " + HEADER + b"\r\n         /70:\r\n\r\n<50.\r\n" + PROMPT,
            "70 inserted")
    t.type(b"\x04")  # Ctrl-D: end of input
    status = t.ends("after Ctrl-D")
    if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
        fail(f"after Ctrl-D: wait status {status}, not exit status 0", t.screen)
    if t.screen[t.seen:]:
        fail("after Ctrl-D: more output", t.screen)


def test_ctrl_c_interrupts():
    t = Terminal()
    t.shows(OPENING + PROMPT, "the opening and the prompt")
    t.type(b"\x03")  # Ctrl-C: the terminal sends the interrupt signal
    status = t.ends("after Ctrl-C")
    if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT):
        fail(f"after Ctrl-C: wait status {status}, not ended by SIGINT", t.screen)


def test_hung_up_terminal_ends_the_dialogue():
    t = Terminal(ignore_hangup=True)
    t.shows(OPENING + PROMPT, "the opening and the prompt")
    # One line of 600 ascending values: drawing them all would take minutes of output.
    t.type(" ".join(str(i) for i in range(1, 601)).encode() + b"\r")
    deadline = time.monotonic() + WAIT_SECONDS
    while HEADER not in t.screen and time.monotonic() < deadline:  # the drawing has begun
        if select.select([t.fd], [], [], 0.1)[0]:
            t.screen += os.read(t.fd, 65536)
    if HEADER not in t.screen:
        fail("the first drawing: not on the screen", t.screen)
    os.close(t.fd)  # the terminal hangs up
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        pid, status = os.waitpid(t.pid, os.WNOHANG)
        if pid == t.pid:
            if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1):
                fail(f"after the hang-up: wait status {status}, not exit status 1", t.screen)
            return
        time.sleep(0.05)
    os.kill(t.pid, signal.SIGKILL)
    fail(f"after the hang-up: still running after {WAIT_SECONDS} s", t.screen)


if __name__ == "__main__":
    for test in (test_example_dialogue_then_ctrl_d, test_ctrl_c_interrupts,
                 test_hung_up_terminal_ends_the_dialogue):
        test()
        print(f"ok  {test.__name__}")
