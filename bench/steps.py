#!/usr/bin/env python3
"""Times the Step slider on the page in headless Chromium: after 3,000 random values pasted
(bench/page.py's workload), how long each of a few steps takes to show, read back from
the program's output by running the module again, and the tab's private memory after each.

    bench/steps.py [BUILD_DIR]   BUILD_DIR defaults to build (run `make web` first)

Needs Debian's chromium, chromium-driver and python3-selenium (run it with /usr/bin/python3).
"""
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
import browser  # noqa: E402
from shared import numbers, renderer_memory_kib  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")

STEP = """
const done = arguments[arguments.length - 1], k = arguments[0];
const slider = document.getElementById('step'), caption = document.getElementById('picture-caption');
const started = performance.now();
slider.value = k;
slider.dispatchEvent(new Event('input'));
const shown = () => caption.textContent.startsWith(`After insertion ${k} of`) ? done(performance.now() - started)
                                                                              : setTimeout(shown, 5);
shown();
"""


def main():
    text = "".join(f"{v}\n" for v in numbers(3000, 1000000))
    with browser.serve(os.path.join(build, "web")) as base:
        driver = browser.chromium()
        try:
            driver.get(base + "index.html")
            state = "return document.body.dataset.state"
            while driver.execute_script(state) != "waiting":
                time.sleep(0.05)
            driver.execute_script("const line = document.getElementById('line'); line.value = arguments[0];"
                                  "line.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));", text)
            time.sleep(1)
            while driver.execute_script(state) != "waiting":
                time.sleep(0.05)
            time.sleep(1)
            print(f"after 3,000 random values: {renderer_memory_kib()[1] // 1024} MB private")
            driver.set_script_timeout(120)
            for step in (1, 2, 1500, 2999, 3000):
                milliseconds = driver.execute_async_script(STEP, step)
                print(f"step {step:4}: {milliseconds:6.0f} ms, then {renderer_memory_kib()[1] // 1024} MB private")
        finally:
            driver.quit()


main()
