#!/usr/bin/env python3
"""Times the page in each engine the tests drive (Chromium, Firefox ESR, WebKitGTK) against
that engine's own floor (floor.html: the same module, host and input, the output thrown
away): a paste of 3,000 random values as each engine's driver can make one (a real Ctrl+V
in Chromium and Firefox; in WebKit, whose driver cannot reach the clipboard, the paste event
that Ctrl+V fires, with the text in it), a fresh browser for each, in interleaved rounds,
until the program waits with every value drawn; then a step typed into the Step number,
until the frame after it. Each engine against Firefox too, on the same machine in the same run.

    bench/engines.py [BUILD_DIR] [ROUNDS]   BUILD_DIR defaults to build (run `make web` first),
                                            ROUNDS to 3

Needs what make test installs (run it with /usr/bin/python3).
"""
import os
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
from browser import engines as browser  # noqa: E402
from browser.page import Page  # noqa: E402
from shared import numbers  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
text = "".join(f"{v}\n" for v in numbers(3000, 1000000))

# From just before the paste until the program, having run, waits again (and, on the page,
# the Step slider counts every value), at the end of that frame; in the page's own clock.
WATCH = """
const page = arguments[0];
window.bench = {started: null, done: null};
let ran = false;
new MutationObserver(() => {
    const state = document.body.dataset.state;
    if (state === 'running') ran = true;
    else if (state === 'waiting' && ran && window.bench.done === null &&
             (!page || document.getElementById('step-count').textContent === 'of 3,000'))
        requestAnimationFrame(() => setTimeout(() => (window.bench.done ??= performance.now())));
}).observe(document.body, {attributes: true, childList: true, subtree: true});
document.getElementById('line').focus();
window.bench.started = performance.now();
"""

# A step typed into the Step number, until the frame that shows it has been drawn.
TYPED_STEP = """
const number = document.getElementById('step-number'), started = performance.now();
number.value = 1500;
number.dispatchEvent(new Event('change'));
return new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started))));
"""


def pasted(engine, base, page):
    driver = browser.engine(engine)
    try:
        # The floor has no transcript to wait on: its program waits.
        shown = Page(driver, base + page, shown=None) if page == "floor.html" else Page(driver, base + page)
        shown.js("return new Promise((resolve) => { const wait = () => document.body.dataset.state === 'waiting'"
                 " ? resolve() : setTimeout(wait, 20); wait(); })")
        shown.js(WATCH, page == "index.html")
        shown.control_v(text)
        done = shown.js("return new Promise((resolve) => { const wait = () => window.bench.done !== null"
                        " ? resolve(window.bench.done - window.bench.started) : setTimeout(wait, 20); wait(); })")
        step = shown.js(TYPED_STEP) if page == "index.html" else None
        return done / 1000, step
    finally:
        driver.quit()


def main():
    site = tempfile.mkdtemp()
    web_dir = os.path.join(build, "web")
    for name in os.listdir(web_dir):
        shutil.copy(os.path.join(web_dir, name), site)
    for name in ("floor.html", "floor.js"):
        shutil.copy(os.path.join(here, name), site)
    runs = {}
    try:
        with browser.serve(site) as base:
            for round in range(rounds):
                for engine in ("chromium", "firefox", "webkit"):
                    order = ("index.html", "floor.html") if round % 2 == 0 else ("floor.html", "index.html")
                    for page in order:
                        runs.setdefault((engine, page), []).append(pasted(engine, base, page))
                        print(f"round {round + 1}, {engine}, {page}: {runs[engine, page][-1][0]:.2f} s",
                              file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(site)
    median = lambda values: sorted(values)[len(values) // 2]  # noqa: E731
    page_seconds = {engine: median([r[0] for r in runs[engine, "index.html"]]) for engine in ("chromium", "firefox", "webkit")}
    print(f"3,000 random values pasted, medians of {rounds} interleaved rounds (load average {os.getloadavg()[0]:.2f}):")
    print(f"{'engine':10} {'page':>8} {'floor':>8} {'to floor':>9} {'to Firefox':>11} {'typed step':>11}")
    for engine in ("chromium", "firefox", "webkit"):
        floor = median([r[0] for r in runs[engine, "floor.html"]])
        step = median([r[1] for r in runs[engine, "index.html"]])
        print(f"{engine:10} {page_seconds[engine]:6.2f} s {floor:6.2f} s {page_seconds[engine] / floor:8.2f}x"
              f" {page_seconds[engine] / page_seconds['firefox']:10.2f}x {step:8.0f} ms")


main()
