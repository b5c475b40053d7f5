#!/usr/bin/env python3
"""Save output of a long session in headless Chromium: 3,000 random values of 1..99,999
pasted in a fresh browser, then Save output clicked, in rounds; each round's time from the
click to the whole file on disk, and the renderer's private memory, its peak during the
save against its level just before the click. Save output hands the browser a part of
8 MiB at a time, so the rise is to be read against that.

    bench/saving.py [BUILD_DIR] [ROUNDS] [WAIT]   BUILD_DIR defaults to build (run `make web`
                                                  first), ROUNDS to 3, WAIT to 0: the seconds
                                                  between the program's wait and the click

Needs Debian's chromium, chromium-driver and python3-selenium (run it with /usr/bin/python3).
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from browser import engines as browser  # noqa: E402
from shared import numbers, renderer_memory_kib  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
wait = float(sys.argv[3]) if len(sys.argv) > 3 else 0
web_dir, native = os.path.join(build, "web"), os.path.join(build, "quillmere")
text = "".join(f"{v + 1}\n" for v in numbers(3000, 99999))
size = len(subprocess.run([native], input=text.encode(), capture_output=True, check=True).stdout)


def save_once(base):
    """(seconds from the click to the whole file, MiB before the click, peak MiB, whether
    the file is whole) in a fresh browser."""
    downloads = tempfile.mkdtemp()
    driver = browser.chromium(downloads=downloads)
    root = driver.service.process.pid
    try:
        driver.get(base + "index.html")
        driver.execute_script("document.getElementById('line').focus()")
        driver.execute_cdp_cmd("Input.insertText", {"text": text})
        while driver.execute_script("return document.body.dataset.state") != "waiting":
            time.sleep(0.02)
        time.sleep(wait)
        before = renderer_memory_kib(root)[1]
        peak, sampling = [before], True

        def sample():
            while sampling:
                peak[0] = max(peak[0], renderer_memory_kib(root)[1])
                time.sleep(0.02)

        sampler = threading.Thread(target=sample)
        sampler.start()
        clicked = time.monotonic()
        driver.find_element("id", "save-output").click()
        path = os.path.join(downloads, "quillmere-output.txt")
        deadline = clicked + 120
        while time.monotonic() < deadline and not (
                os.path.exists(path) and os.path.getsize(path) == size
                and not any(f.endswith(".crdownload") for f in os.listdir(downloads))):
            time.sleep(0.02)
        took = time.monotonic() - clicked
        sampling = False
        sampler.join()
        whole = os.path.exists(path) and os.path.getsize(path) == size
        return took, before / 1024, peak[0] / 1024, whole
    finally:
        driver.quit()
        subprocess.run(["rm", "-rf", downloads])


with browser.serve(web_dir) as base:
    print(f"Save output of 3,000 random values ({size:,} bytes), clicked {wait:g} s after the program waits")
    print(f"{'round':>5} {'seconds':>8} {'before, MiB':>12} {'peak, MiB':>10} {'rise, MiB':>10}  file")
    for n in range(1, rounds + 1):
        took, before, peak, whole = save_once(base)
        print(f"{n:>5} {took:>8.1f} {before:>12.0f} {peak:>10.0f} {peak - before:>10.0f}  "
              f"{'whole' if whole else 'missing'}", flush=True)
