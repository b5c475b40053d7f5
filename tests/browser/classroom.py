"""A lesson's tree as a class sees it without a click: if this fails, 40 random values at 1280 x
800 (two- and three-digit, or of -500..500), 1366 x 768, on a 1024 x 768 projector or in a 390
x 844 phone's Picture view, or 60 on a 1920 x 1080 one, are not whole and readable in the
window (a value's text at least 12 px tall), out of ascending order left to right, on the
wrong side of their parents, or on top of each other, or the caption, the Step slider or the
field are out of the window, after the paste, once Share's panel shows, at an earlier step,
after Save input or in a shorter window."""
import os

from . import engines as browser
from .page import IN_VIEW, SIDEWAYS, Page, check, lcg, wait_for


# Every value's box on screen and each level's values in a row, with the window's size.
DRAWN = """
const svg = document.getElementById('picture'), frame = document.getElementById('picture-frame').getBoundingClientRect();
const values = [...svg.querySelectorAll('.nodes text')].map((t) => {
    const r = t.getBoundingClientRect();
    return [t.textContent, r.left, r.top, r.right, r.bottom, +t.getAttribute('x'), +t.getAttribute('y')];
});
const newest = svg.querySelector('.newest').getBoundingClientRect();
const hit = document.elementFromPoint(newest.left + newest.width / 2, newest.top + newest.height / 2);
return {values, frame: [frame.left, frame.top, frame.right, frame.bottom], window: [innerWidth, innerHeight],
        newest: [newest.left, newest.top, newest.right, newest.bottom], newestSeen: svg.contains(hit),
        font: 13 * svg.width.baseVal.value / svg.viewBox.baseVal.width};
"""


def classroom(driver, base, downloads):
    """A lesson's tree as a class sees it without a click: 40 random values at 1280 x 800 and
    60 on a 1920 x 1080 projector, whole, every value at least 12 px, in the window; left to
    right in ascending order, each child on its own side of its parent, no value over another."""
    for count, size, low, high in [(40, (1280, 800), 0, 999), (40, (1280, 800), -500, 500),
                                   (40, (1366, 768), 1, 99), (40, (1024, 768), 1, 99),
                                   (60, (1920, 1080), 0, 999), (40, (390, 844), 1, 99)]:
        phone = size[0] < 600  # seen in the Picture view, a button away from the transcript
        browser.resize_for_next(driver, size)
        page = Page(driver, base + "index.html")
        values = [v % (high - low + 1) + low for v in lcg(count)]
        page.paste("".join(f"{v}\n" for v in values))
        page.wait_picture(count, 180)
        wait_for(lambda: page.state() == "waiting")
        page.still()  # what the frames after the last output bring into the window
        if phone:
            page.click("show-picture")
            page.still()
        seen = page.js(DRAWN)
        where = f"{count} random values of {low}..{high} at {size[0]} x {size[1]}"
        left, top, right, bottom = seen["frame"]
        inside = lambda box, l, t, r, b: box[0] >= l - 0.5 and box[1] >= t - 0.5 and box[2] <= r + 0.5 and box[3] <= b + 0.5
        out = [v[0] for v in seen["values"] if not inside(v[1:5], left, top, right, bottom)]
        # A value's height is its text's rectangle's.
        smallest = min((v[4] - v[2] for v in seen["values"]), default=0)
        check(len(seen["values"]) == count and out == [] and smallest >= 12,
              f"{where}: every value is inside the picture's frame ({out} are not), the smallest "
              f"{smallest:.1f} px tall (its font {seen['font']:.1f} px)")
        check(seen["window"] == list(size) and inside(seen["frame"], 0, 0, *seen["window"]) and seen["newestSeen"],
              f"{where}: the frame {[round(c) for c in seen['frame']]} is inside the window {seen['window']}, "
              "the newest node seen at its place")
        # What a class reads with the picture: its caption (the comparisons), the Step controls
        # and the field, inside the window, nothing sideways.
        wanted = ("picture-caption", "step") if phone else ("picture-caption", "step", "line")
        hidden = [what for what in wanted if not page.js(IN_VIEW, what)]
        check(hidden == [] and page.js(SIDEWAYS) <= 0,
              f"{where}{' in the Picture view' if phone else ''}: the caption, the Step slider"
              f"{'' if phone else ' and the field'} are in the window ({hidden} are not)")
        if not phone:
            shared(page, where)
        by_x = [int(v[0]) for v in sorted(seen["values"], key=lambda v: v[5])]
        check(by_x == sorted(values), f"{where}: left to right the values are in ascending order")
        rows = {}
        for v in seen["values"]:
            rows.setdefault(v[6], []).append(v)
        crowded = [(a[0], b[0]) for row in rows.values() for a, b in zip(sorted(row, key=lambda v: v[5]),
                                                                         sorted(row, key=lambda v: v[5])[1:])
                   if b[1] - a[3] < 1]
        check(crowded == [], f"{where}: no two values on one level touch ({crowded})")
        picture = page.nodes()
        at = {(x, y): int(value) for value, x, y in picture["nodes"]}
        wrong = [(at[tuple(p)], at[tuple(c)]) for p, c in picture["edges"]
                 if (c[0] < p[0]) != (at[tuple(c)] <= at[tuple(p)]) or c[0] == p[0]]
        check(len(picture["edges"]) == count - 1 and wrong == [],
              f"{where}: each child is drawn to its own side of its parent, smaller or equal to the left ({wrong})")
        page.shot(f"classroom-{count}-{size[0]}" + ("-negative" if low < 0 else ""))
        if not phone:
            stepped(page, where, count)
            saved_and_shorter(page, where, size, downloads)


def shared(page, where):
    """Share's panel over the transcript: the field, the caption and the Step slider stay in
    the window, the keyboard in the field; its words said once, in the panel (a status to a
    screen reader), not on the status line too."""
    page.click("share")
    said = wait_for(lambda: page.js("return document.getElementById('share-said').textContent"), 10)
    page.still()
    hidden = [what for what in ("line", "picture-caption", "step", "share-link") if not page.js(IN_VIEW, what)]
    status = page.js("return document.getElementById('status').textContent")
    check(hidden == [] and page.js("return document.activeElement.id") == "line" and said and status != said
          and page.js("return document.getElementById('share-said').getAttribute('role')") == "status",
          f"{where}, Share: the link's panel moves nothing out of the window ({hidden} are out), "
          f"the field keeps the keyboard, and {said!r} is said once (the status line: {status!r})")
    page.click("share-close")


def stepped(page, where, count):
    """The caption, the Step slider and the field stay in the window after a step back."""
    caption = "return document.getElementById('picture-caption').textContent"
    page.js("const step = document.getElementById('step-number'); step.value = arguments[0];"
            "step.dispatchEvent(new Event('change', {bubbles: true}));", str(count // 2))
    wait_for(lambda: page.js(caption).startswith(f"After insertion {count // 2} of {count}"))
    page.js("document.getElementById('line').focus()")
    page.still()
    hidden = [what for what in ("picture-caption", "step", "line") if not page.js(IN_VIEW, what)]
    check(hidden == [] and page.js(SIDEWAYS) <= 0,
          f"{where}, at step {count // 2}: the caption, the Step slider and the field are in the window "
          f"({hidden} are not)")


def saved_and_shorter(page, where, size, downloads):
    """Save input (WebKit's download bar then takes some of the window) and a window 100 px
    shorter keep the caption, the Step slider and the field in the window, though the
    keyboard is on the button."""
    wanted = ("picture-caption", "step", "line")
    saved = os.path.join(downloads, "quillmere-input.txt")
    if os.path.exists(saved):
        os.remove(saved)  # the last size's, which a browser may write over
    page.click("save-input")
    wait_for(lambda: os.path.exists(saved), 30)
    page.still()
    hidden = [what for what in wanted if not page.js(IN_VIEW, what)]
    check(hidden == [] and page.js(SIDEWAYS) <= 0,
          f"{where}, after Save input: the caption, the Step slider and the field are in the window "
          f"({hidden} are not)")
    browser.resize(page.driver, (size[0], size[1] - 100))
    page.still()
    hidden = [what for what in wanted if not page.js(IN_VIEW, what)]
    check(hidden == [] and page.js(SIDEWAYS) <= 0,
          f"{where}, the window 100 px shorter: the caption, the Step slider and the field are in the "
          f"window ({hidden} are not)")
