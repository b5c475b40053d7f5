#!/usr/bin/env python3
"""Times text that comes into the field without a paste, as a drop, an input method or a
driver inserts it (Chromium's Input.insertText), against the same text pasted with Ctrl+V,
in headless Chromium: 3,000 random values, a fresh browser for each, interleaved rounds, from
the moment the text is handed over until the program waits with all 3,000 drawn.

    bench/inserting.py [BUILD_DIR] [ROUNDS]   BUILD_DIR defaults to build (run `make web`
                                              first), ROUNDS to 3

Needs Debian's chromium, chromium-driver and python3-selenium (run it with /usr/bin/python3).
"""
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from browser import engines as browser  # noqa: E402
from shared import CONTROL_V, numbers, ready_to_paste  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
text = "".join(f"{v}\n" for v in numbers(3000, 1000000))
WAITING_WITH_ALL = ("return document.body.dataset.state === 'waiting' && "
                    "document.getElementById('step-count').textContent === 'of 3,000'")


def timed(base, how):
    driver = browser.chromium()
    try:
        ready_to_paste(driver, base, "index.html", text)
        started = time.monotonic()
        if how == "insertText":
            driver.execute_cdp_cmd("Input.insertText", {"text": text})
        else:
            for event in CONTROL_V:
                driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
        while not driver.execute_script(WAITING_WITH_ALL):
            time.sleep(0.02)
        return time.monotonic() - started
    finally:
        driver.quit()


with browser.serve(os.path.join(build, "web")) as base:
    seen = {"Ctrl+V": [], "insertText": []}
    for _ in range(rounds):
        for how in seen:
            seen[how].append(timed(base, how))
median = {how: sorted(times)[len(times) // 2] for how, times in seen.items()}
print(f"3,000 random values into the field, medians of {rounds} interleaved rounds "
      f"(load average {os.getloadavg()[0]:.2f}):")
for how, seconds in median.items():
    print(f"  {how:<10} {seconds:6.2f} s  {seconds / median['Ctrl+V']:5.2f} x Ctrl+V")
