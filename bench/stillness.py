#!/usr/bin/env python3
"""How far the picture moves the nodes a class is looking at: 15 sessions of 40 random values
of 1..99 typed one by one in headless Chromium at 1280 x 800, and after each insertion, once
the picture stands still, how far each node that stayed moved on screen, in CSS pixels: the
mean per node per insertion. BUILD_DIR/web is the page measured; pass another folder (an
older page's, say) to compare.

    bench/stillness.py [BUILD_DIR] [WEB_DIR]   BUILD_DIR defaults to build (run `make web` first)

Needs what make test installs (run it with /usr/bin/python3).
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
from browser import engines as browser  # noqa: E402
from browser.page import Page, restart, wait_for  # noqa: E402
from shared import numbers  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
web_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "web")

# Each value's text, left to right as the picture puts them: its value and its centre.
NODES = """
return [...document.querySelectorAll('#picture .nodes text')]
    .map((t) => { const r = t.getBoundingClientRect();
                  return [t.textContent, +t.getAttribute('x'), r.left + r.width / 2, r.top + r.height / 2]; })
    .sort((a, b) => a[1] - b[1]);
"""


def main():
    driver = browser.chromium()
    moves = []
    try:
        with browser.serve(web_dir) as base:
            page = Page(driver, base + "index.html")
            for session in range(15):
                restart(page)
                values = [v % 99 + 1 for v in numbers(40 * (session + 1), 2147483647)[-40:]]
                before = None
                for k, value in enumerate(values, 1):
                    page.keys(f"{value}\n")
                    page.wait_picture(k)
                    wait_for(lambda: page.state() == "waiting")
                    page.still()
                    shown = page.js(NODES)
                    now = [(x, y) for _, _, x, y in shown]
                    if before is not None:
                        # The new node is the first of its equals left to right (equal values
                        # go left, under them): the others stay, in the same order.
                        at = [v for v, *_ in shown].index(str(value))
                        stayed = now[:at] + now[at + 1:]
                        moves.append(sum(math.dist(a, b) for a, b in zip(before, stayed)) / len(before))
                    before = now
    finally:
        driver.quit()
    print(f"{web_dir}: each node that stays moves {sum(moves) / len(moves):.1f} px on screen per insertion, "
          f"on the mean of {len(moves)} insertions (15 sessions of 40 values at 1280 x 800)")


main()
