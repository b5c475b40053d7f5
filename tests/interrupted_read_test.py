#!/usr/bin/env python3
"""Reads of standard input interrupted by a signal (EINTR), one at a time, as strace
injects them: each is tried again, and the session's output and status are those of a run
with none, whichever library reads. The input has numbers across the reads' 4 KiB and
8 KiB boundaries, where a read cut short would split one number into two.

    interrupted_read_test.py PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]


def session_input():
    """About 12 KB: numbers among refused lines, 123456 across each boundary."""
    lines, size, i = [], 0, 0
    while size < 12000:
        for boundary in (4096, 8192):
            if size < boundary - 3 <= size + 100:
                lines.append("y" * (boundary - 4 - size) + "\n")
                lines.append("123456\n")
                size = boundary + 4
        line = f"{(i * 7919) % 1000}\n" if i % 3 == 0 else "x" * 90 + "\n"
        lines.append(line)
        size += len(line)
        i += 1
    return "".join(lines).encode()


def run(path, *strace):
    """The program on the file at path, under strace if asked: (status, output, errors)."""
    with open(path, "rb") as stdin:
        command = ["strace", "-f", "-o", os.devnull, *strace, PROGRAM] if strace else [PROGRAM]
        done = subprocess.run(command, stdin=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def main():
    with tempfile.NamedTemporaryFile(suffix=".txt") as file:
        file.write(session_input())
        file.flush()
        expected = run(file.name)
        # Which of the program's reads are of standard input: the loader and the sanitizers
        # read files before it.
        with tempfile.NamedTemporaryFile("r") as trace, open(file.name, "rb") as stdin:
            subprocess.run(["strace", "-o", trace.name, "-e", "trace=read", PROGRAM], stdin=stdin,
                           stdout=subprocess.DEVNULL, check=True, timeout=120)
            reads = [line for line in trace.read().splitlines() if re.match(r"read\(", line)]
        of_input = [n for n, line in enumerate(reads, 1) if line.startswith("read(0,")]
        failed = expected[0] != 0 or len(of_input) < 3
        print(f"{'ok  ' if not failed else 'FAIL'}  uninterrupted: status {expected[0]}, "
              f"{len(expected[1]):,} bytes, {len(of_input)} reads of standard input")
        for n in of_input:
            got = run(file.name, "-e", "trace=read", "-e", f"inject=read:error=EINTR:when={n}")
            same = got == expected
            failed |= not same
            print(f"{'ok  ' if same else 'FAIL'}  read {n} interrupted: status {got[0]}, "
                  f"{len(got[1]):,} bytes, {'the same' if got[1] == expected[1] else 'other'} output, "
                  f"errors {got[2][:80]!r}")
    return 1 if failed else 0


sys.exit(main())
