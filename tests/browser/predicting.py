"""The student does the insertion: if this fails, Predict does not hold a value until its place
is picked, the empty places are not all there as buttons a finger and the keyboard can reach,
a pick is judged wrongly or the transcript differs from the native program's, Next and
Previous comparison do not walk the way down in words, the figures are wrong, a lesson's link
does not give its seeded values, or a new control fails axe."""
import json
import os
import shutil
import subprocess

from . import engines as browser
from .gestures import perform
from .page import OPENING, Page, check, lcg, restart, typed_transcript, wait_for

LESSON = ["50\n", "30\n", "70\n", "20\n", "40\n", "60\n", "80\n"]

# The empty places' buttons as the user sees them: each one's name, its rectangle, whether it
# is inside the picture's frame, and whether it is what the screen has at its centre.
TARGETS = """
const frame = document.getElementById('picture-frame').getBoundingClientRect();
return [...document.querySelectorAll('#targets .target')].map((button) => {
    const r = button.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
    return {name: button.getAttribute('aria-label'), box: [r.left, r.top, r.right, r.bottom],
            inside: r.left >= frame.left - 0.5 && r.right <= frame.right + 0.5 && r.top >= frame.top - 0.5
                    && r.bottom <= frame.bottom + 0.5,
            hit: document.elementFromPoint(x, y) === button};
});
"""

# Each button scrolled into the frame's view in turn: whether it is then inside the frame and
# what is at its centre; and whether any two overlap, all measured at one scroll.
TARGETS_SCROLLED = """
const frame = document.getElementById('picture-frame'), buttons = [...document.querySelectorAll('#targets .target')];
const boxes = buttons.map((b) => b.getBoundingClientRect());
const overlapping = boxes.flatMap((a, i) => boxes.slice(i + 1).filter((b) =>
    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom).map(() => i));
const unseen = buttons.filter((button) => {
    button.scrollIntoView({block: 'nearest', inline: 'nearest'});
    const r = button.getBoundingClientRect(), f = frame.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return !(r.left >= f.left - 0.5 && r.right <= f.right + 0.5 && r.top >= f.top - 0.5 && r.bottom <= f.bottom + 0.5
             && hit === button && r.width >= 23.5 && r.height >= 23.5);
}).map((button) => button.getAttribute('aria-label'));
return {count: buttons.length, overlapping: overlapping.length, unseen};
"""

# A text's words as shown, if it is on screen: inside the window and not covered.
SHOWN = """
const element = document.getElementById(arguments[0]), r = element.getBoundingClientRect();
if (r.width === 0 || r.height === 0) return null;
const hit = document.elementFromPoint(r.left + Math.min(r.width, 20) / 2, r.top + r.height / 2);
return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && element.contains(hit) ? element.textContent : null;
"""

# The value marked as compared with, and whether the mark is inside the frame.
COMPARED = """
const mark = document.querySelector('#picture .compared');
if (!mark) return null;
const box = mark.getBBox(), frame = document.getElementById('picture-frame').getBoundingClientRect();
const r = mark.getBoundingClientRect();
const text = [...document.querySelectorAll('#picture .nodes text')].find((t) =>
    Math.abs(+t.getAttribute('x') - (box.x + box.width / 2)) < 1 && Math.abs(+t.getAttribute('y') - (box.y + box.height / 2)) < 1);
return [text?.textContent ?? null, r.left >= frame.left - 1 && r.right <= frame.right + 1 && r.top >= frame.top - 1
        && r.bottom <= frame.bottom + 1];
"""


WALK_SAID = "return document.getElementById('walk-said').textContent"


def shown(page, id):
    return page.js(SHOWN, id)


def targets_sound(page, names, where):
    """The targets are the names given, each at least 24 px, inside the frame, apart, and
    the button at its own centre."""
    targets = wait_for(lambda: (lambda t: len(t) == len(names) and t)(page.js(TARGETS)), 20) or []
    small = [t["name"] for t in targets if t["box"][2] - t["box"][0] < 23.5 or t["box"][3] - t["box"][1] < 23.5]
    outside = [t["name"] for t in targets if not t["inside"]]
    covered = [t["name"] for t in targets if not t["hit"]]
    overlapping = [(a["name"], b["name"]) for i, a in enumerate(targets) for b in targets[i + 1:]
                   if a["box"][0] < b["box"][2] and b["box"][0] < a["box"][2] and a["box"][1] < b["box"][3]
                   and b["box"][1] < a["box"][3]]
    check([t["name"] for t in targets] == names, f"{where}: {len(names)} places to pick, named in order: "
                                                 f"{[t['name'] for t in targets]}")
    check(small == [] and outside == [] and covered == [] and overlapping == [],
          f"{where}: each place at least 24 px ({small} are not), inside the frame ({outside} are not), "
          f"what is at its centre ({covered} are not), none over another ({overlapping})")
    return targets


def centre(page, name):
    box = next(t["box"] for t in page.js(TARGETS) if t["name"] == name)
    return int((box[0] + box[2]) / 2), int((box[1] + box[3]) / 2)


def click_target(page, name):
    """A mouse's click at the centre of the place named, as WebDriver's actions make it."""
    x, y = centre(page, name)
    perform(page.driver, [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                           "actions": [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
                                       {"type": "pointerUp", "button": 0}]}])


def tap_target(page, name):
    """A finger on the place named, as WebDriver's touch pointer makes it; WebKit's driver
    sends a touch as the mouse."""
    x, y = centre(page, name)
    perform(page.driver, [{"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
                           "actions": [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
                                       {"type": "pointerUp", "button": 0}]}])


def predicted_session(page, engine, size):
    """The issue's session: seven values, then 50 predicted right, then 50 predicted wrong."""
    where = f"{engine} at {size[0]} x {size[1]}"
    page.keys("".join(LESSON))
    check(wait_for(lambda: page.transcript() == typed_transcript(LESSON)), f"{where}: seven values typed")
    page.click("predict")
    check(page.js("return document.getElementById('predict').getAttribute('aria-pressed')") == "true",
          f"{where}: Predict is pressed")
    page.js("document.getElementById('line').focus()")
    page.keys("50\n")
    names = [f"here: {side} of {v}" for v in (20, 40, 60, 80) for side in ("left", "right")]
    targets_sound(page, names, f"{where}, 50 waiting")
    check(page.transcript() == typed_transcript(LESSON), f"{where}: 50 waits, not sent and not echoed")
    asked = wait_for(lambda: shown(page, "predict-said"), 10)
    check(asked and asked.startswith("Where does 50 go?"), f"{where}: the page asks where 50 goes: {asked!r}")
    page.shot(f"predict-asking-{size[0]}x{size[1]}")
    (tap_target if size[0] < 600 else click_target)(page, "here: right of 40")
    eight = LESSON + ["50\n"]
    check(wait_for(lambda: page.transcript() == typed_transcript(eight)),
          f"{where}: once picked, the transcript is the native program's for the same values")
    said = wait_for(lambda: (lambda s: s and "Right first time" in s and s)(shown(page, "predict-said")), 20)
    check(said == "Right: 50 goes there; it went right of 40. Right first time: 1 of 1.",
          f"{where}: the pick right of 40 is right, and the score said: {said!r}")
    check(shown(page, "score") == "Right first time: 1 of 1.", f"{where}: the score is on screen")
    # By keyboard alone: the field sends the value, the keyboard is then on the first place.
    wait_for(lambda: page.js("return document.activeElement.id") == "line", 10)
    page.keys("50\n")
    names = ["here: left of 20", "here: right of 20", "here: left of 40", "here: left of 50", "here: right of 50",
             "here: left of 60", "here: right of 60", "here: left of 80", "here: right of 80"]
    targets_sound(page, names, f"{where}, the second 50 waiting")
    focused = page.js("return document.activeElement.getAttribute('aria-label')")
    check(focused == "here: left of 20", f"{where}: the keyboard is on the first place ({focused})")
    page.keys("\n")
    nine = eight + ["50\n"]
    check(wait_for(lambda: page.transcript() == typed_transcript(nine)),
          f"{where}: Enter picks the place; the transcript is still the native program's")
    wait_for(lambda: page.state() == "waiting", 10)
    said = wait_for(lambda: (lambda s: s and "1 of 2" in s and s)(shown(page, "predict-said")), 20)
    check(isinstance(said, str) and said.startswith("Not there: at 30: 50 > 30, so right, not left;"),
          f"{where}: the pick left of 20 is wrong, at the first comparison that parts: {said!r}")



def set_predict(page, on):
    pressed = page.js("return document.getElementById('predict').getAttribute('aria-pressed')") == "true"
    if pressed != on:
        page.click("predict")


def crowded(page, engine, size):
    """A lesson's 50 values, the picture zoomed out as far as Fit goes: the places stay a
    finger's size, apart, and each one can be scrolled to and picked."""
    where = f"{engine} at {size[0]} x {size[1]}"
    set_predict(page, False)
    restart(page)
    page.paste("".join(f"{v % 1000}\n" for v in lcg(49)))
    wait_for(lambda: page.state() == "waiting" and len(page.nodes()["nodes"]) == 49, 60)
    page.click("fit")
    set_predict(page, True)
    page.js("document.getElementById('line').focus()")
    page.keys("500\n")
    seen = wait_for(lambda: (lambda t: t["count"] == 50 and t)(page.js(TARGETS_SCROLLED)), 20)
    check(seen and seen["overlapping"] == 0 and seen["unseen"] == [],
          f"{where}, 49 values after Fit: 50 places, none over another, each in the frame once scrolled to "
          f"and at least 24 px: {seen}")
    page.shot(f"predict-crowded-{size[0]}x{size[1]}")
    set_predict(page, False)


def walked(page, engine, size):
    """Step 8, then Next comparison through its way down, as words and as the node marked."""
    where = f"{engine} at {size[0]} x {size[1]}"
    set_predict(page, False)
    page.js("const n = document.getElementById('step-number'); n.value = 8;"
            "n.dispatchEvent(new Event('change'))")
    expected = [("50 ≤ 50: go left (equal values go left)", "50"), ("50 > 30: go right", "30"),
                ("50 > 40: go right", "40"), ("placed right of 40", None)]
    seen = []
    for words, value in expected:
        page.click("next-comparison")
        wait_for(lambda: shown(page, "walk-said") == words, 10)
        seen.append((shown(page, "walk-said"), (page.js(COMPARED) or [None])[0]))
    check(seen == expected, f"{where}: Next comparison walks 50's way down at step 8: {seen}")
    marked = page.js(COMPARED)
    check(marked is None, f"{where}: the last comparison hangs the value, no node marked as compared ({marked})")
    page.shot(f"walk-{size[0]}x{size[1]}")
    # Its keys, outside the text fields: the picture's frame has the keyboard.
    page.js("document.getElementById('picture-frame').focus()")
    page.keys(",")
    check(wait_for(lambda: shown(page, "walk-said") == "50 > 40: go right", 10) and page.js(COMPARED) == ["40", True],
          f"{where}: the comma key goes back a comparison, 40 marked in the frame: {page.js(COMPARED)}")
    page.keys(".", ".")
    check(wait_for(lambda: shown(page, "walk-said") == "50 ≤ 50: go left (equal values go left)", 10),
          f"{where}: the full stop goes on, past step 8 into step 9's first: {shown(page, 'walk-said')!r}")
    caption = page.js("return document.getElementById('picture-caption').textContent")
    check(caption == "Insertion 9 of 9, 50: comparison 1 of 5: 50 ≤ 50: go left (equal values go left).",
          f"{where}: the caption says the comparison: {caption!r}")
    # Play walks on by itself at the speed chosen, and stops at the last.
    page.js("const speed = document.getElementById('play-speed'); speed.value = '400';"
            "speed.dispatchEvent(new Event('change'))")
    page.click("play")
    pressed = "return document.getElementById('play').getAttribute('aria-pressed')"
    playing = page.js(pressed)
    check(wait_for(lambda: page.js(pressed) == "false" and shown(page, "walk-said") == "placed left of 50", 20)
          and playing == "true", f"{where}: Play, pressed ({playing}), walks to the last comparison and stops: "
                                 f"{shown(page, 'walk-said')!r}")
    page.click("previous-comparison")
    page.click("previous-comparison")
    page.click("previous-comparison")
    page.click("previous-comparison")
    # Share keeps the comparison shown: its link opens on the same one, after the same input.
    transcript = page.transcript()
    page.click("share")
    link = wait_for(lambda: page.js("return document.getElementById('share-link').value"), 10)
    check(link.endswith("&step=9.1"), f"{where}: Share's link holds the step and its comparison: …{link[-30:]}")
    page.driver.get(link)
    check(wait_for(lambda: page.transcript() == transcript and page.js(WALK_SAID) ==
                   "50 ≤ 50: go left (equal values go left)", 20),
          f"{where}: the link opens on the same session and comparison: {page.js(WALK_SAID)!r}")


def figures(page):
    """The figures beside the picture, as shown, for each step of 1, 2, 3, 4."""
    restart(page)
    page.keys("1\n2\n3\n4\n")
    shown_figures = "return [...document.querySelectorAll('#figures dt, #figures dd')].map((e) => e.textContent).join(' ')"
    want = "Values 4 Levels 4 At least 3 Newest's depth 3 Comparisons 6"
    check(wait_for(lambda: page.js(shown_figures) == want, 20), f"1, 2, 3, 4: the figures {page.js(shown_figures)!r}")
    page.js("const n = document.getElementById('step-number'); n.value = 2; n.dispatchEvent(new Event('change'))")
    want = "Values 2 Levels 2 At least 2 Newest's depth 1 Comparisons 1"
    check(wait_for(lambda: page.js(shown_figures) == want, 20) and shown(page, "figures") is not None,
          f"1, 2, 3, 4 at step 2: the figures, on screen: {page.js(shown_figures)!r}")


def node_values(exercise):
    """The values the page's own module makes from a seed, under Node."""
    script = ("const { exerciseValues } = await import(process.argv[1]);"
              "console.log(JSON.stringify(exerciseValues(JSON.parse(process.argv[2]))));")
    module = os.path.join(os.path.dirname(__file__), "..", "..", "web", "lesson.js")
    node = os.environ.get("QUILLMERE_NODE") or shutil.which("node")
    done = subprocess.run([node, "--input-type=module", "-e", script, os.path.abspath(module), json.dumps(exercise)],
                          capture_output=True, text=True, timeout=60, check=True)
    return json.loads(done.stdout)


def lesson_link(page, base, engine):
    """A seeded lesson's link gives the same values here as under Node; each placed in turn,
    the transcript is the native program's; a malformed link types nothing and says why."""
    exercise = {"seed": 4242, "count": 12, "from": 1, "to": 99, "repeat": True}
    values = node_values(exercise)
    page.driver.get(base + "index.html#predict&seed=4242&count=12&from=1&to=99&repeat")
    first = wait_for(lambda: (lambda s: s and s.startswith("Where does") and s)(shown(page, "predict-said")), 30)
    rest = shown(page, "to-place")
    seen = [first and first.split()[2]] + (rest or "").removeprefix("Still to place: ").rstrip(".").split(", ")
    check(seen == [str(v) for v in values], f"{engine}: the lesson's seed gives {seen}, as Node's {values}")
    page.shot(f"lesson-{engine}")
    for k in range(len(values)):
        wait_for(lambda: len(page.js(TARGETS)) == k + 1, 20)
        page.js("document.querySelector('#targets .target').click()")
        wait_for(lambda: page.transcript() == typed_transcript([f"{v}\n" for v in values[:k + 1]]), 20)
    check(page.transcript() == typed_transcript([f"{v}\n" for v in values]),
          f"{engine}: the whole lesson placed, the transcript is the native program's")
    # The last pick is scored once its drawing is read, a frame or more after the transcript.
    score = wait_for(lambda: (lambda s: s and s.endswith(" of 12.") and s)(shown(page, "score")), 10) \
        or shown(page, "score")
    check(score is not None and score.endswith(" of 12."), f"{engine}: the score counts all 12: {score!r}")
    page.driver.get(base + "index.html#predict&seed=x&count=12&from=1&to=99")
    status = "return document.getElementById('status').textContent"
    said = wait_for(lambda: (lambda s: "nothing was typed" in s and s)(page.js(status)), 20)
    # The program's opening comes once its module runs, which may be after the words.
    opened = wait_for(lambda: page.js("return window.quillmere?.transcript()") == OPENING, 20)
    check(said == "The link's seed is not a whole number from 0 to 4294967295: nothing was typed."
          and opened, f"{engine}: a malformed link says what is wrong: {said!r}, and the transcript "
          f"is the opening alone: {opened}")


def new_exercise(page, engine):
    """New exercise with a count, a range and a seed: the page's address becomes its link."""
    page.js("document.getElementById('exercise').open = true")
    for id, value in (("exercise-count", "5"), ("exercise-from", "10"), ("exercise-to", "20"),
                      ("exercise-seed", "7")):
        page.js(f"const field = document.getElementById('{id}'); field.value = ''; field.focus()")
        page.keys(value)
    page.click("exercise-make")
    address = wait_for(lambda: (lambda u: "seed=7" in u and u)(page.js("return location.href")), 10)
    check(address and address.endswith("#predict&seed=7&count=5&from=10&to=20"),
          f"{engine}: the exercise's link is the page's address: {address}")
    values = node_values({"seed": 7, "count": 5, "from": 10, "to": 20, "repeat": False})
    asked = wait_for(lambda: (lambda s: s and s.startswith("Where does") and s)(shown(page, "predict-said")), 30)
    check(asked and asked.split()[2] == str(values[0]), f"{engine}: its first value {values[0]} is asked: {asked!r}")


# A promise, which every engine's driver awaits.
AXE_RUN = """
return axe.run(document).then((result) => result.violations.map((violation) =>
    `${violation.id} (${violation.impact}): ` + violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', ')));
"""


def axe_clean(page, state):
    checks = os.environ.get("QUILLMERE_PAGE_CHECKS")
    with open(os.path.join(checks, "axe-core", "axe.min.js")) as f:
        page.js(f.read())
    violations = page.js(AXE_RUN)
    check(violations == [], f"{page.driver.engine}, {state}: axe finds nothing: {violations}")


def predicting(driver, base, downloads):
    engine = driver.engine
    for size in [(1280, 800), (1024, 768), (390, 844)]:
        browser.resize_for_next(driver, size)
        page = Page(driver, base + "index.html")
        predicted_session(page, engine, size)
        if size == (1280, 800):
            walked(page, engine, size)
            set_predict(page, True)
            page.js("document.getElementById('line').focus()")
            page.keys("1\n")
            targets_sound(page, [t["name"] for t in page.js(TARGETS)], f"{engine}, 1 waiting")
            axe_clean(page, "a value waiting for its place")
            set_predict(page, False)
            page.click("next-comparison")
            axe_clean(page, "a comparison shown")
            figures(page)
        crowded(page, engine, size)
    browser.resize_for_next(driver, (1280, 800))
    page = Page(driver, base + "index.html")
    new_exercise(page, engine)
    axe_clean(page, "New exercise open")
    lesson_link(page, base, engine)
