#!/usr/bin/env python3
"""Times the Step slider on the page in headless Chromium after 3,000 random values pasted
(bench/page.py's workload): how long a step takes to show (its caption and its picture),
against one step's own floor, the latest step, which is drawn from the latest tree with
nothing to work out; then a held arrow key (50 presses, one every 33 ms) and a drag (30
moves), how many of the steps asked for were shown and how long after the last one the
latest was; and the tab's private memory throughout.

    bench/steps.py [BUILD_DIR] [ROUNDS]   BUILD_DIR defaults to build (run `make web`
                                          first), ROUNDS to 5

Needs Debian's chromium, chromium-driver and python3-selenium (run it with /usr/bin/python3).
"""
import os
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from browser import engines as browser  # noqa: E402
from shared import numbers, renderer_memory_kib  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5

# Every step the caption shows, with when, from the moment of asking.
WATCH = """
const caption = document.getElementById('picture-caption');
window.stepsShown = [];
new MutationObserver(() => {
    const match = /^After insertion (\\d+) of/.exec(caption.textContent);
    if (match) window.stepsShown.push([+match[1], performance.now()]);
}).observe(caption, {childList: true, characterData: true, subtree: true});
"""

# One step asked for through the number beside the slider; done once the caption says it
# and the frame after it is painted.
STEP = """
const done = arguments[arguments.length - 1], k = arguments[0];
const number = document.getElementById('step-number');
const started = performance.now();
number.value = k;
number.dispatchEvent(new Event('change'));
const shown = () => document.getElementById('picture-caption').textContent.startsWith(`After insertion ${k} of`)
    ? requestAnimationFrame(() => setTimeout(() => done(performance.now() - started)))
    : setTimeout(shown, 1);
shown();
"""


def median(values):
    return sorted(values)[len(values) // 2]


def held(driver, presses, every, kind):
    """Presses an arrow key, or moves a drag along the slider, `presses` times, one every
    `every` seconds; returns the steps shown, the steps asked, and how long after the last
    press the last step showed (ms)."""
    driver.execute_script("document.getElementById('step-number').value = 3000;"
                          "document.getElementById('step-number').dispatchEvent(new Event('change'));"
                          "const slider = document.getElementById('step'); slider.focus(); window.stepsShown = [];"
                          "window.asked = null; slider.oninput = (event) => (window.asked = event.timeStamp);")
    box = driver.execute_script("const r = document.getElementById('step').getBoundingClientRect();"
                                "return [r.left, r.top + r.height / 2, r.width]")
    if kind == "drag":
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mousePressed", "x": box[0] + box[2] - 2,
                                                            "y": box[1], "button": "left", "clickCount": 1})
    for i in range(presses):
        if kind == "key":
            for event in ("rawKeyDown", "keyUp"):
                driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": event, "key": "ArrowLeft",
                                                                  "code": "ArrowLeft", "windowsVirtualKeyCode": 37})
        else:
            driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": box[0] + box[2] * (0.95 - i * 0.03),
                                                                "y": box[1], "button": "left"})
        time.sleep(every)
    if kind == "drag":
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": box[0] + box[2] * (0.95 - (presses - 1) * 0.03),
                                                            "y": box[1], "button": "left", "clickCount": 1})
    time.sleep(1)
    shown, asked, last = driver.execute_script(
        "return [window.stepsShown, window.asked, +document.getElementById('step').value]")
    final = [t for step, t in shown if step == last]
    return len({step for step, _ in shown}), presses, (final[-1] - asked) if final else float("inf")


def main():
    text = "".join(f"{v}\n" for v in numbers(3000, 1000000))
    with browser.serve(os.path.join(build, "web")) as base:
        driver = browser.chromium()
        root = driver.service.process.pid
        peak, sampling = [0], True

        def sample():
            while sampling:
                peak[0] = max(peak[0], renderer_memory_kib(root)[1])
                time.sleep(0.05)
        try:
            driver.get(base + "index.html")
            state = "return document.body.dataset.state"
            while driver.execute_script(state) != "waiting":
                time.sleep(0.05)
            threading.Thread(target=sample, daemon=True).start()
            driver.execute_script("const line = document.getElementById('line'); line.value = arguments[0];"
                                  "line.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));", text)
            time.sleep(1)
            while driver.execute_script(state) != "waiting" or driver.execute_script(
                    "return document.querySelectorAll('#picture .nodes text').length") != 3000:
                time.sleep(0.05)
            time.sleep(1)
            print(f"after the paste: {renderer_memory_kib(root)[1] // 1024} MB private, "
                  f"{peak[0] // 1024} MB at the peak of the paste")
            driver.execute_script(WATCH)
            driver.set_script_timeout(120)
            steps = (1, 2, 1000, 2999)
            times = {k: [] for k in (*steps, 3000)}
            for _ in range(rounds):
                for k in (*steps, 3000):
                    times[k].append(driver.execute_async_script(STEP, k))
            floor = median(times[3000])
            print(f"Medians of {rounds} rounds after 3,000 random values, in headless Chromium"
                  f" (load average {os.getloadavg()[0]:.2f}):")
            print(f"the floor, step 3000 (the latest tree): {floor:6.1f} ms")
            for k in steps:
                print(f"step {k:4}: {median(times[k]):6.1f} ms, {median(times[k]) / floor:5.2f} x the floor")
            shown, asked, late = held(driver, 50, 0.033, "key")
            print(f"a held arrow key, 50 presses 33 ms apart: {shown} of {asked} steps shown,"
                  f" the last {late:.0f} ms after its press")
            shown, asked, late = held(driver, 30, 0.033, "drag")
            print(f"a drag of 30 moves 33 ms apart: {shown} distinct steps shown,"
                  f" the last {late:.0f} ms after its move")
            sampling = False
            print(f"private memory of the page's renderer, peak: {peak[0] // 1024} MB")
        finally:
            driver.quit()


main()
