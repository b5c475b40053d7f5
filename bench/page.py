#!/usr/bin/env python3
"""Times the page in headless Chromium on big pastes against its floor, the same module run
by the same host on the same input in a page that throws the output away (floor.html), in
interleaved rounds with a fresh browser for each paste: how long the page takes to finish
the paste (the program waits, and the frame that shows the whole picture is painted), the
ratio to the floor, the longest time a key press waits for its echo while the paste runs
(and the longest time from one frame to the next, whatever its length, the worst such a
wait could be), and the peak memory of this browser's renderer. Then fifty sessions with
Start again between them, and the heap they leave.

    bench/page.py [BUILD_DIR] [ROUNDS]   BUILD_DIR defaults to build (run `make web` first),
                                         ROUNDS to 3

Needs Debian's chromium, chromium-driver and python3-selenium (run it with /usr/bin/python3).
"""
import json
import os
import re
import shutil
import subprocess
import tempfile
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from browser import engines as browser  # noqa: E402
from shared import CONTROL_V, numbers, ready_to_paste, renderer_memory_kib  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
web_dir, native = os.path.join(build, "web"), os.path.join(build, "quillmere")


def mixed(lines):
    """Mixed text as people paste it: mostly lines that are no number, a number now and then."""
    kinds = ["the quick brown fox jumps over the lazy dog", "", "abc 12", "  -  ", "x" * 200, "- 3", "+x"]
    values = numbers(lines // 1000 + 1, 1000)
    return "".join(f"{values[i // 1000]}\n" if i % 1000 == 0 else kinds[i % len(kinds)] + "\n"
                   for i in range(lines))


WORKLOADS = {
    "1..600 pasted": "".join(f"{i}\n" for i in range(1, 601)),
    "3,000 random values pasted": "".join(f"{v}\n" for v in numbers(3000, 1000000)),
    "130,000 mixed lines pasted": mixed(130000),
}


def native_seconds(text):
    start = time.monotonic()
    subprocess.run([native], input=text.encode(), stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


MEASURE = """
window.bench = {echo: [], done: null, longestTask: 0, longestFrame: 0};
new PerformanceObserver((list) => {
    for (const task of list.getEntries())
        window.bench.longestTask = Math.max(window.bench.longestTask, task.duration);
}).observe({type: 'longtask'});
// The time from each frame to the next: the longest is the longest the page kept a user
// waiting for the screen, whatever its length (the Long Tasks API sees only 50 ms or more).
let lastFrame = performance.now();
const frame = (now) => {
    window.bench.longestFrame = Math.max(window.bench.longestFrame, now - lastFrame);
    lastFrame = now;
    if (window.bench.done === null) requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
const line = document.getElementById('line');
line.addEventListener('keydown', (event) => {
    if (event.ctrlKey) return;  // the paste itself
    const pressed = event.timeStamp;
    requestAnimationFrame(() => window.bench.echo.push(performance.now() - pressed));
});
// Done once the program waits and the picture holds every value (the floor has none), at
// the end of the frame that shows it.
const values = arguments[0];
const finished = () => document.body.dataset.state === 'waiting' &&
    (values === 0 || document.querySelectorAll('#picture .nodes text').length === values);
new MutationObserver(() => {
    if (window.bench.finishing || !finished()) return;
    window.bench.finishing = true;
    requestAnimationFrame(() => setTimeout(() => (window.bench.done = performance.now())));
}).observe(document.body, {attributes: true, childList: true, subtree: true});
// The paste starts when its Ctrl+V is pressed.
line.addEventListener('keydown', (event) => {
    if (event.ctrlKey && event.key === 'v') window.bench.start ??= event.timeStamp;
});
"""

def values_in(text):
    """How many values the program inserts for text: its lines that hold just a number."""
    return sum(1 for line in text.splitlines() if re.fullmatch(r"\s*[+-]?\d+\s*", line))


def paste(base, page, text):
    """One paste in a fresh browser, so that each peak is the paste's own: the text put on
    the browser's clipboard, then Ctrl+V pressed in the field."""
    driver = browser.chromium()
    root = driver.service.process.pid
    try:
        ready_to_paste(driver, base, page, text)
        loaded = renderer_memory_kib(root)
        peak, sampling = [loaded], True

        def sample():
            while sampling:
                now = renderer_memory_kib(root)
                peak[0] = (max(peak[0][0], now[0]), max(peak[0][1], now[1]))
                time.sleep(0.05)

        sampler = threading.Thread(target=sample)
        sampler.start()
        driver.execute_script(MEASURE, values_in(text) if page == "index.html" else 0)
        for event in CONTROL_V:
            driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
        field = driver.find_element("id", "line")
        while driver.execute_script("return window.bench.done") is None:
            if page == "index.html":
                field.send_keys("x")  # a key press while the paste runs
            time.sleep(0.1)
        sampling = False
        sampler.join()
        result = driver.execute_script("return window.bench")
    finally:
        driver.quit()
    return ((result["done"] - result["start"]) / 1000, max(result["echo"] or [0]), len(result["echo"]),
            max(result["longestTask"], result["longestFrame"]), loaded[1] / 1024, peak[0][1] / 1024,
            peak[0][0] / 1024)


def median(values):
    return sorted(values)[len(values) // 2]


# One session in the page itself: wait until the program waits, paste, wait again, Stop and
# Start again. Run through the DevTools protocol: every script that WebDriver runs leaves
# an object or two of its own in the page's heap, which would be counted as the page's.
SESSION = """
new Promise((done) => {
    const whenWaiting = (then) => {
        if (document.body.dataset.state === 'waiting') return then();
        new MutationObserver((changes, observer) => {
            if (document.body.dataset.state !== 'waiting') return;
            observer.disconnect();
            then();
        }).observe(document.body, {attributes: true});
    };
    whenWaiting(() => {
        const line = document.getElementById('line');
        line.value = %s;
        line.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));
        whenWaiting(() => {
            document.getElementById('stop').click();
            document.getElementById('start-again').click();
            done();
        });
    });
})
"""


def sessions(base, count=50):
    """The JS heap after a forced collection, after each of `count` sessions: each a sorted
    run of 100 pasted, then Stop and Start again."""
    driver = browser.chromium()
    heaps = []
    session = SESSION % json.dumps("".join(f"{i}\n" for i in range(1, 101)))
    try:
        driver.get(base + "index.html")
        for _ in range(count):
            driver.execute_cdp_cmd("Runtime.evaluate", {"expression": session, "awaitPromise": True})
            driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            heaps.append(driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"] / 1e6)
    finally:
        driver.quit()
    return heaps


def main():
    site = tempfile.mkdtemp()
    for name in os.listdir(web_dir):
        shutil.copy(os.path.join(web_dir, name), site)
    for name in ("floor.html", "floor.js"):
        shutil.copy(os.path.join(here, name), site)
    runs = {(name, page): [] for name in WORKLOADS for page in ("index.html", "floor.html")}
    try:
        with browser.serve(site) as base:
            for round in range(rounds):
                for name, text in WORKLOADS.items():
                    order = ("index.html", "floor.html") if round % 2 == 0 else ("floor.html", "index.html")
                    for page in order:
                        runs[name, page].append(paste(base, page, text))
                        print(f"round {round + 1}, {name}, {page}: {runs[name, page][-1][0]:.3f} s",
                              file=sys.stderr, flush=True)
            heaps = sessions(base)
    finally:
        shutil.rmtree(site)
    print(f"Medians of {rounds} interleaved rounds, each paste in a fresh headless Chromium:")
    print(f"{'workload':28} {'page':>9} {'floor':>9} {'ratio':>6} {'native':>9} {'longest echo':>13}"
          f" {'longest frame':>14} {'private memory, peak':>21}")
    for name, text in WORKLOADS.items():
        page, floor = runs[name, "index.html"], runs[name, "floor.html"]
        seconds, floor_seconds = median([r[0] for r in page]), median([r[0] for r in floor])
        print(f"{name:28} {seconds:7.3f} s {floor_seconds:7.3f} s {seconds / floor_seconds:6.2f}"
              f" {native_seconds(text):7.3f} s {max(r[1] for r in page):10.0f} ms"
              f" {max(r[3] for r in page):11.0f} ms {max(r[5] for r in page):18.0f} MB")
    one, ten, fifty = heaps[0], heaps[9], heaps[-1]
    print(f"JS heap after a forced collection: {one:.2f} MB after one session, {ten:.2f} MB after ten"
          f" ({100 * (ten / one - 1):+.1f}%), {fifty:.2f} MB after fifty ({100 * (fifty / one - 1):+.1f}%;"
          f" {100 * (fifty / ten - 1):+.1f}% on ten)")


main()
