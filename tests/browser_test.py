#!/usr/bin/env python3
"""The page in headless Chromium, used as a person uses it: typed key by key, pasted into,
stopped and started again, saved from. index.html comes from a local server, quillmere.html
straight from disk. The transcript must be exactly what a terminal shows, and Save output
exactly what the native program writes for the same input. Each group of checks runs in a
browser of its own, so that CTest can run the groups side by side.

    browser_test.py GROUP WEB_DIR NATIVE_PROGRAM SCREENSHOT_DIR [--engine=NAME] [--required]

GROUP is one of the names in GROUPS below; for `dist`, WEB_DIR is the release folder.
NAME is chromium (the default), firefox or webkit. Without that browser, its driver or
Selenium it is skipped (status 77), unless --required.
"""
import hashlib
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import zipfile
from xml.etree import ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import browser  # noqa: E402
import texts  # noqa: E402

group, web_dir, native, shots = sys.argv[1:5]
required = "--required" in sys.argv[5:]
engine = next((a.split("=", 1)[1] for a in sys.argv[5:] if a.startswith("--engine=")), "chromium")
if not browser.available(engine):
    print(f"no {engine}: {browser.ENGINES[engine]}")
    sys.exit(1 if required else 77)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.remote.command import Command  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

# The session of the example dialogue as a terminal shows it: output, with what was typed.
EXAMPLE = (
    "Quillmere (Solution)\n"
    "Enter any positive number to insert it (then hit return) \n"
    "\n"
    "Enter an integer value: 50\n"
    "50, \n"
    "Printing Tree (Vedaz) ****************\n"
    "\n"
    "<50:\n"
    "\n"
    "Enter an integer value: abc\n"
    "That's not an integer - please try again: 70\n"
    "50, 70, \n"
    "Printing Tree (Vedaz) ****************\n"
    "\n"
    "         /70:\n"
    "\n"
    "<50.\n"
    "\n"
    "Enter an integer value: "
)
OPENING = texts.OPENING + texts.PROMPT
assert EXAMPLE.startswith(OPENING)

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def native_output(data):
    return subprocess.run([native], input=data, capture_output=True, timeout=60).stdout


def wait_for(condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    return condition()


class Page:
    def __init__(self, driver, url, shown=OPENING):
        """The page at url, once it shows `shown`; with no url, the page the driver is on."""
        self.driver = driver
        if url is not None:
            driver.get(url)
            wait_for(lambda: page_transcript(driver) == shown)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def transcript(self):
        return self.js("return window.quillmere.transcript()")

    def state(self):
        return self.js("return document.body.dataset.state")

    def keys(self, *keys):
        """Keys pressed in the focused element; a line end is the Enter key, which is what
        every driver sends for it (WebKit's takes a "\n" in a string of several for text)."""
        field = self.driver.switch_to.active_element
        for key in keys:
            field.send_keys(key.replace("\n", Keys.ENTER))

    def chord(self, key):
        if self.driver.engine == "firefox":
            self.driver.chord(key)
        else:
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()

    def paste(self, text):
        """Text landing in the focused field as a paste lands, line ends and all: inserted by
        the browser where its driver can, otherwise as the paste's input event has it."""
        self.js("document.getElementById('line').focus()")
        if self.driver.engine == "chromium":
            self.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        else:
            self.js("const field = document.getElementById('line');"
                    "field.setRangeText(arguments[0], field.selectionStart, field.selectionEnd, 'end');"
                    "field.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste', bubbles: true}));",
                    text)

    def control_v(self, text):
        """A person's paste: text on the browser's clipboard, then Ctrl+V in the focused field.
        WebKit's driver cannot reach the clipboard: there the paste event that Ctrl+V fires
        is made by hand, with the text in its clipboardData."""
        if self.driver.engine == "firefox":
            self.js("return navigator.clipboard.writeText(arguments[0])", text)
            self.driver.chord("v")
            return
        if self.driver.engine == "webkit":
            self.js("const data = new DataTransfer(); data.setData('text/plain', arguments[0]);"
                    "document.activeElement.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data,"
                    " bubbles: true, cancelable: true}));", text)
            return
        origin = re.match(r"\w+://[^/]+", self.driver.current_url).group(0)
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.js("return navigator.clipboard.writeText(arguments[0])", text)
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "modifiers": 2, "key": "v", "code": "KeyV", "windowsVirtualKeyCode": 86,
                **({"commands": ["paste"]} if kind == "rawKeyDown" else {})})

    def click(self, id):
        self.driver.find_element(By.ID, id).click()

    def nodes(self):
        """The picture's nodes as (value, x, y), and its edges as ((x1, y1), (x2, y2))."""
        return self.js(
            "const p = document.getElementById('picture');"
            "const nodes = [...p.querySelectorAll('.nodes text')].map(t =>"
            "  [t.textContent, +t.getAttribute('x'), +t.getAttribute('y')]);"
            "const edges = [...(p.querySelector('.edges')?.getAttribute('d') ?? '').matchAll("
            "  /M([\\d.]+) ([\\d.]+)L([\\d.]+) ([\\d.]+)/g)].map(m => [[+m[1], +m[2]], [+m[3], +m[4]]]);"
            "const mark = p.querySelector('.newest')?.getBBox();"
            "const newest = mark ? nodes.filter(([, x, y]) => Math.abs(x - (mark.x + mark.width / 2)) < 1 &&"
            "  Math.abs(y - (mark.y + mark.height / 2)) < 1).map(([value]) => value) : [];"
            "return {nodes, edges, newest};"
        )

    def wait_picture(self, count, seconds=20):
        return wait_for(lambda: len(self.nodes()["nodes"]) == count and self.nodes(), seconds)

    def shot(self, name):
        if self.driver.engine != "chromium" and not name.endswith(self.driver.engine):
            name += "-" + self.driver.engine
        self.driver.save_screenshot(os.path.join(shots, name + ".png"))


def typed_transcript(lines):
    """What a terminal shows when each line is typed once the program waits for it."""
    shown, before = "", native_output(b"").decode()
    shown = before
    for k in range(1, len(lines) + 1):
        after = native_output("".join(lines[:k]).encode()).decode()
        shown += lines[k - 1] + after[len(before):]
        before = after
    return shown


def pasted_transcript(text):
    """What a terminal shows when text is pasted at the first prompt: all of it echoed at
    once, then everything the program writes after its opening."""
    return OPENING + text + native_output(text.encode()).decode()[len(OPENING):]


def right_child(picture, parent, child):
    where = {value: (x, y) for value, x, y in picture["nodes"]}
    (px, py), (cx, cy) = where[parent], where[child]
    return cx > px and cy > py and [[px, py], [cx, cy]] in picture["edges"]


def example_dialogue(page, name):
    for key in "50\n":
        page.keys(key)
    wait_for(lambda: page.transcript() == typed_transcript(["50\n"]))
    for key in "abc\n70\n":
        page.keys(key)
    check(wait_for(lambda: page.transcript() == EXAMPLE), f"{name}: the example dialogue, typed key by key")
    picture = page.wait_picture(2)
    check(picture and right_child(picture, "50", "70") and picture["newest"] == ["70"],
          f"{name}: the picture holds 50 with 70 as its right child, 70 newest")
    page.shot(name)


def typing(driver, base, downloads):
    """Typed key by key, edited, saved, ended each way, and started again."""
    driver.get(base + "index.html")
    wait_for(lambda: driver.execute_script("return document.readyState") == "complete")
    loaded = requests_in(driver)
    check(loaded and all(url.startswith(base) for url in loaded),
          f"loading asks only the page's own server: {sorted(set(loaded))}")
    page = Page(driver, base + "index.html")
    check(page.driver.switch_to.active_element.get_attribute("id") == "line",
          "the keyboard goes straight into the text field on load")
    example_dialogue(page, "index")

    # Backspace edits the line before Enter sends it.
    page.keys("1", "9", Keys.BACKSPACE, "2", "\n")
    check(wait_for(lambda: page.transcript() == typed_transcript(["50\n", "abc\n", "70\n", "12\n"])),
          "Backspace edits the line: 19, Backspace, 2 sends 12")

    # Save output and Save input: the bytes a pipe gets, the bytes typed.
    typed = b"50\nabc\n70\n12\n"
    output = saved(page, "save-output", "quillmere-output.txt", downloads, size=len(native_output(typed)))
    check(output == native_output(typed), f"Save output: exactly the native program's bytes ({len(output or b'')})")
    input = saved(page, "save-input", "quillmere-input.txt", downloads, size=len(typed))
    check(input == typed, f"Save input: exactly the bytes typed ({input!r})")

    # Each way of ending, then Start again on a fresh, empty tree.
    endings = [
        ("End input", lambda: page.click("end-input"), "the input ended"),
        ("Ctrl-D", lambda: page.chord("d"), "the input ended"),
        ("Stop", lambda: page.click("stop"), "stopped"),
        ("Ctrl-C", lambda: page.chord("c"), "stopped"),
    ]
    for name, end, reason in endings:
        restart(page)
        page.driver.find_element(By.ID, "line").click()
        page.keys("7\n")
        check(wait_for(lambda: page.transcript() == typed_transcript(["7\n"])), f"{name}: 7 is typed first")
        end()
        status = wait_for(lambda: page.state() == "ended" and page.driver.find_element(By.ID, "status").text)
        check(status and reason in status and page.driver.find_element(By.ID, "start-again").is_displayed(),
              f"{name} ends the session and offers Start again ({status!r}, the page {page.state()})")
        if name == "Stop":
            page.shot("stopped")
    page.click("start-again")
    check(wait_for(lambda: page.transcript() == OPENING and page.nodes()["nodes"] == []),
          "Start again gives a fresh program with an empty tree")
    later = [url for url in requests_in(driver) if not url.startswith(base) and not url.startswith("blob:")]
    check(later == [], f"no request leaves the page: {later}")


def pasting(driver, base, downloads):
    """Several numbers on a line, pasted lines, a very long line and a sorted run."""
    page = Page(driver, base + "index.html")
    page.keys("5 3 8\n")
    check(wait_for(lambda: page.transcript() == typed_transcript(["5 3 8\n"])),
          "several numbers on one line are taken one after another")
    page.paste("9\n1\nx\n4\n")
    shown = typed_transcript(["5 3 8\n"])
    expected = shown + "9\n1\nx\n4\n" + native_output(b"5 3 8\n9\n1\nx\n4\n").decode()[len(native_output(b"5 3 8\n")):]
    check(wait_for(lambda: page.transcript() == expected),
          "pasted lines are echoed at once and read in order, as a terminal does")
    check(page.wait_picture(6) is not False, "the picture then holds all six values")

    # Ctrl+V with the caret inside what is typed: the lines go in where the caret was, and
    # what follows the last line end stays in the field.
    restart(page)
    page.keys("12", Keys.LEFT)
    page.control_v("3\n4\n5")
    check(wait_for(lambda: page.transcript() == pasted_transcript("13\n4\n")) and
          page.js(FIELD_VALUE) == "52",
          "Ctrl+V of lines between typed 1 and 2 sends 13 and 4, and leaves 52 in the field "
          f"({page.js(FIELD_VALUE)!r})")

    # Old files end their lines with a lone carriage return; a terminal takes it as a line end.
    restart(page)
    page.paste("50\r30\r\n70\r")
    check(wait_for(lambda: page.transcript() == pasted_transcript("50\n30\n70\n")),
          "a lone carriage return in pasted text ends a line, as CR LF does")

    # A line of a million digits: refused whole, in bounded memory, and the 5 after it read.
    restart(page)
    digits = "7" * 1000000 + "\n5\n"
    page.paste(digits)
    expected = pasted_transcript(digits)
    check(wait_for(lambda: page.state() == "waiting" and page.transcript() == expected, 60),
          "a pasted line of a million digits is refused, and the 5 after it inserted")

    # A sorted run of 100, pasted.
    restart(page)
    run = "".join(f"{i}\n" for i in range(1, 101))
    page.paste(run)
    output = native_output(run.encode()).decode()
    last_drawing = output[output.rindex("Printing Tree"):]
    check(wait_for(lambda: page.state() == "waiting" and page.transcript().endswith(last_drawing), 60),
          "a sorted run of 100 ends with the right last drawing")
    picture = page.wait_picture(100)
    check(picture and picture["newest"] == ["100"], "its picture has 100 nodes, 100 the newest")
    page.shot("sorted_100")


FIELD_VALUE = "return document.getElementById('line').value"
TWO_FRAMES = "return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"
REACH = """
const [text, sideways] = arguments;
const scroller = document.getElementById('screen'), transcript = document.getElementById('transcript');
const lines = window.quillmere.transcript().split('\\n');
const index = lines.findLastIndex((line) => line.endsWith(text));
const probe = document.getElementById('probe').getBoundingClientRect();
const rowHeight = probe.height, charWidth = probe.width / document.getElementById('probe').textContent.length;
const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
scroller.scrollTop = index * rowHeight - scroller.clientHeight / 2;
scroller.scrollLeft = 0;
// With `sideways`, down first, the line drawn from its first column, and only then across.
const across = () => (scroller.scrollLeft = lines[index].length * charWidth - scroller.clientWidth / 2);
if (!sideways) across();
// The row drawn at that line's height, within a second of frames: a busy WebKit sends the
// scroll's event some frames late, and the rows follow it.
const drawn = (left) => {
    const row = [...transcript.children].find((row) => Math.abs(row.offsetTop - index * rowHeight) < 1);
    return row?.textContent.endsWith(lines[index].slice(-8)) || left === 0
        ? Promise.resolve(row) : frames().then(() => drawn(left - 1));
};
return (sideways ? frames().then(across) : Promise.resolve()).then(frames).then(() => drawn(30)).then((row) => new Promise((resolve) => {
    // The row drawn there must show the line's end.
    if (!row || !row.textContent.endsWith(lines[index].slice(-8)))
        return resolve(`no row shows the end of line ${index}: ${JSON.stringify(row?.textContent.slice(-30))} ` +
                       `(scrolled to ${scroller.scrollTop} for ${index * rowHeight - scroller.clientHeight / 2})`);
    const range = document.createRange();
    range.setStart(row.firstChild, row.textContent.length - 1);
    range.setEnd(row.firstChild, row.textContent.length);
    const end = range.getBoundingClientRect(), box = scroller.getBoundingClientRect();
    const x = end.left + end.width / 2, y = end.top + end.height / 2;
    const inside = x >= box.left + scroller.clientLeft && x <= box.left + scroller.clientLeft + scroller.clientWidth &&
                   y >= box.top + scroller.clientTop && y <= box.top + scroller.clientTop + scroller.clientHeight;
    const hit = document.elementFromPoint(x, y);
    resolve(inside && hit && transcript.contains(hit) ? 'ok' :
            `its end at (${x}, ${y}), the scroller's box ${JSON.stringify(box)}, ${hit?.id || hit?.tagName} there ` +
            `(scrolled to ${scroller.scrollTop} for ${index * rowHeight - scroller.clientHeight / 2})`);
}));
"""


def screen(driver, base, downloads, name="desktop"):
    """A sorted run of 60: every line, the deepest and the longest, can be scrolled to."""
    page = Page(driver, base + "index.html")
    run = "".join(f"{i}\n" for i in range(1, 61))
    page.paste(run)
    expected = pasted_transcript(run)
    check(wait_for(lambda: page.state() == "waiting" and page.transcript() == expected, 60),
          f"{name}: a sorted run of 60, pasted, is on the screen whole")
    listing = ", ".join(str(i) for i in range(1, 61)) + ", "
    for what, text, sideways in (("the end of its deepest line", "/60:", False),
                                 ("the end of its listing", listing, False),
                                 ("the prompt it waits with", "Enter an integer value: ", False),
                                 ("the deepest line, scrolled down and then across", "/60:", True)):
        where = driver.execute_script(REACH, text, sideways)
        check(where == "ok", f"{name}: {what} can be scrolled into view and is the transcript's ({where})")
    page.shot(f"screen_{name}")
    width = page.js("return document.documentElement.scrollWidth - document.documentElement.clientWidth")
    check(width <= 0, f"{name}: the page itself does not scroll sideways ({width} px)")
    if name == "desktop":
        # Scrolled back to the middle, a new window size leaves the view there: only a screen
        # that follows output goes back to the field.
        middle = page.js("const s = document.getElementById('screen');"
                         "s.scrollTop = s.scrollHeight / 2; return s.scrollTop")
        page.js(TWO_FRAMES)
        size = page.js("return [innerWidth, innerHeight]")
        browser.resize(driver, (size[0] - 120, size[1] - 80))
        page.js(TWO_FRAMES)
        after = page.js("return document.getElementById('screen').scrollTop")
        browser.resize(driver, size)
        check(abs(after - middle) < 100, f"{name}: scrolled back to {middle} px, a smaller window leaves the "
              f"screen at {after} px")


def screen_phone(driver, base, downloads):
    screen(driver, base, downloads, "phone")


def restart(page):
    """Stop, then Start again, and wait for the opening."""
    if page.state() != "ended":
        page.click("stop")
    page.click("start-again")
    wait_for(lambda: page.transcript() == OPENING)


def one_file(driver, base, downloads):
    """quillmere.html from disk, light and dark."""
    page = Page(driver, "file://" + os.path.join(os.path.abspath(web_dir), "quillmere.html"))
    example_dialogue(page, "one_file")
    # The same in the dark colour scheme, for a look at the screenshot.
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    check(page.js("return matchMedia('(prefers-color-scheme: dark)').matches && "
                  "getComputedStyle(document.documentElement).backgroundColor") == "rgb(22, 24, 27)",
          "the dark colour scheme applies")
    page.shot("one_file_dark")
    saved_svg = saved(page, "save-picture", "quillmere-tree.svg", downloads)
    root = ElementTree.fromstring(saved_svg)
    background = root.find("{http://www.w3.org/2000/svg}rect").get("fill")
    check(background == "#ffffff" and "fill: #1d1d1f" in saved_svg.decode(),
          f"in the dark scheme, Save picture still saves dark values on a white ground (ground {background})")
    outside = [url for url in requests_in(driver) if not url.startswith(("file:", "blob:"))]
    check(outside == [], f"the page from disk asks nothing from the network: {outside}")


def dist(driver, base, downloads):
    """The release folder as a teacher uses it: the site zip unzipped into an empty folder,
    served and its quillmere.html opened from disk, and quillmere.html opened from the
    folder itself. WEB_DIR is the folder."""
    with tempfile.TemporaryDirectory() as site:
        (archive,) = [name for name in os.listdir(web_dir) if name.startswith("quillmere-web-")]
        with zipfile.ZipFile(os.path.join(web_dir, archive)) as files:
            files.extractall(site)
        with browser.serve(site) as site_base:
            example_dialogue(Page(driver, site_base + "index.html"), "dist_site")
        # Whoever opens the unzipped folder's page from disk is told to open this one.
        example_dialogue(Page(driver, "file://" + os.path.join(site, "quillmere.html")), "dist_site_from_disk")
    example_dialogue(Page(driver, "file://" + os.path.join(os.path.abspath(web_dir), "quillmere.html")),
                     "dist_one_file")


def accessible_name(driver, selector):
    """The name a screen reader gives the element, as Chromium computes it."""
    root = driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
    node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
    tree = driver.execute_cdp_cmd("Accessibility.getPartialAXTree", {"nodeId": node, "fetchRelatives": False})
    return tree["nodes"][0].get("name", {}).get("value")


def named(driver, element_id, name):
    """Whether a screen reader names the element `name`, as each engine computes it."""
    if driver.engine == "chromium":
        return accessible_name(driver, f"#{element_id}") == name
    if driver.engine == "webkit":
        return driver.find_element(By.ID, element_id).accessible_name == name
    return element_id in driver.ids_named(name)


def contrast(first, second):
    """WCAG's contrast ratio of two colours given as CSS rgb() strings."""
    def luminance(colour):
        channels = [int(c) / 255 for c in re.findall(r"\d+", colour)[:3]]
        r, g, b = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    light, dark = sorted([luminance(first), luminance(second)], reverse=True)
    return (light + 0.05) / (dark + 0.05)


COLOURS = """
const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
return {
    page: [style('body', 'color'), style('html', 'backgroundColor')],
    transcript: [style('#transcript div', 'color'), style('#screen', 'backgroundColor')],
    field: [style('#line', 'color'), style('#screen', 'backgroundColor')],
    edges: [style('#picture .edges', 'stroke'), style('#picture-frame', 'backgroundColor')],
    boxes: [style('#picture .boxes', 'stroke'), style('#picture-frame', 'backgroundColor')],
    values: [style('#picture text', 'fill'), style('#picture .boxes', 'fill')],
    newest: [style('#picture text', 'fill'), style('#picture .newest', 'fill')],
};
"""


def reader(driver, base, downloads):
    """What a screen reader and a keyboard get: the answers spoken, the field named by the
    prompt, the tree as a table, focus shown, and colours that can be told apart."""
    page = Page(driver, base + "index.html")
    description = page.js("return document.querySelector('meta[name=description]')?.content ?? ''")
    check(len(description) > 50, f"the page describes itself: {description!r}")
    answer = lambda: page.js("return document.getElementById('answer').textContent")
    check(page.js("return document.getElementById('answer').getAttribute('aria-live')") == "polite",
          "the answers go to a polite live region")
    check(wait_for(lambda: accessible_name(driver, "#line") == "Enter an integer value:"),
          f"the field is named by the prompt: {accessible_name(driver, '#line')!r}")
    spoken = [("50\n", "Inserted 50: 50. 50 is the root.", "Enter an integer value:"),
              ("abc\n", "That's not an integer - please try again:", "That's not an integer - please try again:"),
              ("70\n", "Inserted 70: 50, 70. 70 > 50: right; placed right of 50.", "Enter an integer value:"),
              ("30\n", "Inserted 30: 30, 50, 70. 30 ≤ 50: left; placed left of 50.", "Enter an integer value:")]
    for typed, said, name in spoken:
        page.keys(typed)
        check(wait_for(lambda: answer() == said and accessible_name(driver, "#line") == name),
              f"after {typed.strip()!r} the page says {answer()!r}, and the field is named {accessible_name(driver, '#line')!r}")
    # The same refusal twice is said twice: the region changes in between.
    page.keys("abc\n")
    wait_for(lambda: answer() == "That's not an integer - please try again:")
    page.js("window.heard = []; new MutationObserver(() => window.heard.push("
            "document.getElementById('answer').textContent)).observe(document.getElementById('answer'),"
            " {childList: true, characterData: true, subtree: true});")
    page.keys("xyz\n")
    check(wait_for(lambda: page.js("return window.heard").count("That's not an integer - please try again:") == 1),
          f"a second refusal is said again: {page.js('return window.heard')}")

    driver.find_element(By.CSS_SELECTOR, "#tree-details summary").click()
    rows = wait_for(lambda: page.js("return [...document.querySelectorAll('#tree-table tbody tr')]"
                                    ".map(row => [...row.cells].map(cell => cell.textContent))"))
    check(rows == [["30", "1", "none", "none"], ["50", "0", "30", "70"], ["70", "1", "none", "none"]],
          f"the tree as a table: each node with its level and children, in ascending order: {rows}")

    check(page.js("return ['screen', 'picture-frame'].every(id => document.getElementById(id).tabIndex === 0)"),
          "the transcript and the picture, which scroll, can be reached by keyboard")
    page.js("document.getElementById('line').focus()")
    outline = page.js("const s = getComputedStyle(document.getElementById('line'));"
                      "return [s.outlineStyle, parseFloat(s.outlineWidth)]")
    check(outline[0] != "none" and outline[1] >= 2, f"the field shows where the focus is: {outline}")

    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
    moving = page.js("return [document.getAnimations().length, ...['html', '#screen', '#picture-frame'].map("
                     "(s) => getComputedStyle(document.querySelector(s)).scrollBehavior)]")
    check(moving == [0, "auto", "auto", "auto"], f"nothing moves, with reduced motion asked for: {moving}")
    for scheme in ("light", "dark"):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        colours = page.js(COLOURS)
        for part, least in [("page", 4.5), ("transcript", 4.5), ("field", 4.5), ("edges", 3), ("boxes", 3),
                            ("values", 4.5), ("newest", 4.5)]:
            ratio = contrast(*colours[part])
            check(ratio >= least, f"{scheme}: {part} at {ratio:.2f}:1, at least {least}:1 ({colours[part]})")
        page.shot(f"reader-{scheme}")


IN_FRAME = """
const frame = document.getElementById('picture-frame').getBoundingClientRect();
const texts = [...document.querySelectorAll('#picture .nodes text')].map((t) => t.getBoundingClientRect());
return {
    outside: texts.filter((r) => r.left < frame.left - 1 || r.right > frame.right + 1 ||
                                 r.top < frame.top - 1 || r.bottom > frame.bottom + 1).length,
    count: texts.length,
    smallest: Math.min(...texts.map((r) => r.height)),
};
"""


OVERLAPS = """
const boxes = [...document.querySelectorAll('#picture .nodes text')].map((t) => t.getBoundingClientRect());
let overlaps = 0;
for (let i = 0; i < boxes.length; i++)
    for (let j = i + 1; j < boxes.length; j++) {
        const a = boxes[i], b = boxes[j];
        if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) overlaps++;
    }
return overlaps;
"""
# The picture's scale each way, its size and its frame's, and a value's width to height.
SHAPE = """
const svg = document.getElementById('picture'), frame = document.getElementById('picture-frame');
// The newest value's box as drawn, its stroke left out (which Firefox's client rects count):
// its outline as the screen's transform maps it.
const mark = svg.querySelector('.newest'), outline = mark.getBBox(), toScreen = mark.getScreenCTM();
const value = {width: outline.width * Math.hypot(toScreen.a, toScreen.b), height: outline.height * Math.hypot(toScreen.c, toScreen.d)};
return {across: svg.width.baseVal.value / svg.viewBox.baseVal.width, down: svg.height.baseVal.value / svg.viewBox.baseVal.height,
        scale: svg.width.baseVal.value / svg.viewBox.baseVal.width, width: svg.width.baseVal.value,
        height: svg.height.baseVal.value, frame: [frame.clientWidth, frame.clientHeight], value: value.width / value.height};
"""
SCALE = """
const frame = document.getElementById('picture-frame'), box = frame.getBoundingClientRect();
const svg = document.getElementById('picture');
const scale = svg.width.baseVal.value / svg.viewBox.baseVal.width;
return {scale, left: frame.scrollLeft, top: frame.scrollTop, x: box.left + box.width / 2, y: box.top + box.height / 2,
        // the picture's own point at the frame's middle
        middle: [(frame.scrollLeft + box.width / 2) / scale, (frame.scrollTop + box.height / 2) / scale]};
"""


def perform(driver, sources):
    """WebDriver's input actions, tick by tick across their sources, in any engine."""
    if driver.engine == "firefox":
        driver.perform(sources)
    else:
        driver.execute(Command.W3C_ACTIONS, {"actions": sources})


def pointer_drag(driver, start, end):
    """A mouse dragged from one point of the window to another, in a few moves, as WebDriver's
    actions make it in every engine."""
    moves = [{"type": "pointerMove", "duration": 50, "x": int(start[0] + (end[0] - start[0]) * k / 4),
              "y": int(start[1] + (end[1] - start[1]) * k / 4)} for k in range(1, 5)]
    perform(driver, [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "x": int(start[0]), "y": int(start[1])},
                                  {"type": "pointerDown", "button": 0}, *moves, {"type": "pointerUp", "button": 0}]}])


# WebKit's driver turns the wheel without Ctrl, and sends a touch as the mouse: there the
# events that Ctrl and the wheel, or two fingers, fire are made by hand, at the point.
AT_POINT = """
const [kind, x, y, fields] = arguments, target = document.elementFromPoint(x, y);
const Event = kind === 'wheel' ? WheelEvent : PointerEvent;
target.dispatchEvent(new Event(kind, {clientX: x, clientY: y, bubbles: true, cancelable: true, ...fields}));
"""


def control_wheel(driver, x, y, delta):
    """Ctrl held while the wheel turns over a point: in Chromium through its protocol, in
    Firefox as WebDriver's key and wheel sources, tick by tick."""
    if driver.engine == "chromium":
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y, "deltaX": 0,
                                                            "deltaY": delta, "modifiers": 2})
        return
    if driver.engine == "webkit":
        driver.execute_script(AT_POINT, "wheel", x, y, {"deltaY": delta, "ctrlKey": True})
        return
    control = "\ue009"
    perform(driver, [{"type": "key", "id": "keyboard", "actions": [
                          {"type": "keyDown", "value": control}, {"type": "pause"}, {"type": "keyUp", "value": control}]},
                     {"type": "wheel", "id": "wheel", "actions": [
                          {"type": "pause"}, {"type": "scroll", "x": int(x), "y": int(y), "deltaX": 0, "deltaY": delta,
                                              "origin": "viewport"}, {"type": "pause"}]}])


def pinch(driver, x, y, before, after):
    """Two fingers on either side of a point, from `before` apart to `after`."""
    if driver.engine == "chromium":
        for kind, apart in (("touchStart", before), ("touchMove", after)):
            driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
                {"x": x - apart / 2, "y": y, "id": 1}, {"x": x + apart / 2, "y": y, "id": 2}]})
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        return
    if driver.engine == "webkit":
        for kind, apart in (("pointerdown", before), ("pointermove", after), ("pointerup", after)):
            for finger in (1, 2):
                side = 1 if finger == 2 else -1
                driver.execute_script(AT_POINT, kind, x + side * apart / 2, y,
                                      {"pointerId": 10 + finger, "pointerType": "touch", "isPrimary": finger == 1})
        return
    finger = lambda side: {"type": "pointer", "id": f"finger{side}", "parameters": {"pointerType": "touch"}, "actions": [
        {"type": "pointerMove", "x": int(x + side * before / 2), "y": int(y)}, {"type": "pointerDown", "button": 0},
        {"type": "pointerMove", "duration": 100, "x": int(x + side * after / 2), "y": int(y)},
        {"type": "pointerUp", "button": 0}]}
    perform(driver, [finger(-1), finger(1)])


def drag_selects_nothing(page):
    """A drag from a value across others pans the picture and selects none of them."""
    start = page.js("const frame = document.getElementById('picture-frame'), box = frame.getBoundingClientRect();"
                    "const r = [...frame.querySelectorAll('.nodes text')].map((t) => t.getBoundingClientRect())"
                    ".find((r) => r.left > box.left + 10 && r.right < box.right - 170 && r.top > box.top + 10"
                    " && r.bottom < box.bottom - 30);"
                    "return r ? [r.left + r.width / 2, r.top + r.height / 2, frame.scrollLeft] : null")
    if not check(start is not None and start[2] > 150, f"a value in view with room to drag it right: {start}"):
        return
    pointer_drag(page.driver, start[:2], (start[0] + 150, start[1] + 10))
    selected, left = page.js("return [getSelection().toString(), document.getElementById('picture-frame').scrollLeft]")
    check(selected == "" and left < start[2], f"a drag across the values pans the picture from {start[2]} to {left} "
                                              f"and selects nothing ({selected[:40]!r})")


def zoomed_by_hand(page):
    """Ctrl and the wheel, a pinch and + and - zoom the picture; a drag pans it."""
    driver = page.driver
    driver.execute_script("const frame = document.getElementById('picture-frame');"
                          "frame.scrollLeft = (frame.scrollWidth - frame.clientWidth) / 2;"
                          "frame.scrollTop = (frame.scrollHeight - frame.clientHeight) / 2;")
    start = page.js(SCALE)
    control_wheel(driver, start["x"], start["y"], -200)
    wheeled = wait_for(lambda: page.js(SCALE)["scale"] > start["scale"] and page.js(SCALE))
    check(wheeled and all(abs(a - b) < 1 for a, b in zip(wheeled["middle"], start["middle"])),
          f"Ctrl and the wheel zoom in around the pointer: {start['scale']:.2f} to "
          f"{wheeled and wheeled['scale']:.2f}, the point under it {start['middle']} to {wheeled and wheeled['middle']}")
    driver.execute_script("document.getElementById('picture-frame').focus()")
    before = page.js(SCALE)["scale"]
    page.keys("-")
    smaller = page.js(SCALE)["scale"]
    page.keys("+")
    check(smaller < before and page.js(SCALE)["scale"] > smaller,
          f"- and + on the focused picture zoom out and in: {before:.2f}, {smaller:.2f}, {page.js(SCALE)['scale']:.2f}")
    dragged = page.js(SCALE)
    x, y = int(dragged["x"]), int(dragged["y"])
    # Towards the root, up and to the left, as the newest node of a sorted run is at the end.
    pointer_drag(driver, (x, y), (x + 40, y + 30))
    moved = page.js(SCALE)
    check((dragged["left"] - moved["left"], dragged["top"] - moved["top"]) == (40, 30),
          f"a drag pans the picture: by {dragged['left'] - moved['left']}, {dragged['top'] - moved['top']}")
    page.click("fit")
    before = page.js(SCALE)["scale"]
    pinch(driver, x, y, 40, 120)
    pinched = page.js(SCALE)["scale"]
    check(pinched > before * 1.5, f"two fingers spread apart zoom in: {before:.2f} to {pinched:.2f}")


def picture(driver, base, downloads):
    """The tree seen whole: by itself while it fits readably, with Fit whatever its size."""
    page = Page(driver, base + "index.html")
    page.keys("50\n30\n70\n20\n40\n60\n80\n")
    page.wait_picture(7)
    # The way down of the newest, 80, and then of 50 again, which goes left at the first 50.
    way = ("return [[...document.querySelectorAll('#picture text.path')].map((t) => t.textContent),"
           " document.getElementById('picture-caption').textContent]")
    for value, path, words in [("80", ["50", "70"], "80 > 50: right; 80 > 70: right; placed right of 70"),
                               ("50", ["30", "40", "50"], "50 ≤ 50: left; 50 > 30: right; 50 > 40: right; placed right of 40")]:
        if value == "50":
            page.keys("50\n")
            page.wait_picture(8)
        marked = wait_for(lambda: page.js(way)[1].find(words) >= 0 and page.js(way))
        check(marked and sorted(marked[0]) == path and page.nodes()["newest"] == [value],
              f"after {value} its way down is marked and said: {marked}")
    # The Step slider, against the program's own listings at those steps.
    listings = [line for line in native_output(b"50\n30\n70\n20\n40\n60\n80\n50\n").decode().split("\n")
                if line.endswith(", ")]
    slider = driver.find_element(By.ID, "step")
    caption = lambda: page.js("return document.getElementById('picture-caption').textContent")
    values = lambda: sorted((v for v, _, _ in page.nodes()["nodes"]), key=int)
    for keys, step in [((Keys.HOME,), 1), ((Keys.ARROW_RIGHT, Keys.ARROW_RIGHT), 3), ((Keys.END,), 8)]:
        for key in keys:
            slider.send_keys(key)
        listing = listings[step - 1].removeprefix("Enter an integer value: ").rstrip(", ").split(", ")
        shown = wait_for(lambda: caption().startswith(f"After insertion {step} of 8:") and values() == sorted(listing, key=int))
        check(shown, f"Step {step}: the tree after insertion {step}, as the program listed it: {values()}, {caption()[:40]!r}")
        if step == 3:
            check(page.nodes()["newest"] == ["70"] and "70 > 50: right" in caption(),
                  f"at step 3 the newest is 70, its way down said: {page.nodes()['newest']}")
    check(named(driver, "step", "Step") and not named(driver, "step", "Step slider"), "the slider is named Step")
    # A step typed in the number beside it.
    number = driver.find_element(By.ID, "step-number")
    number.click()
    page.js("document.getElementById('step-number').select()")
    number.send_keys("3", Keys.ENTER)
    check(wait_for(lambda: caption().startswith("After insertion 3 of 8:")) and page.nodes()["newest"] == ["70"]
          and page.js("return document.getElementById('step').value") == "3",
          f"3 typed beside the slider shows step 3, the slider with it: {caption()[:40]!r}")
    number.send_keys(Keys.BACKSPACE, "8", Keys.ENTER)
    steps_of_many_equal(page)
    # Fit never draws a tree larger than its own size.
    restart(page)
    page.keys("5\n")
    page.wait_picture(1)
    page.click("fit")
    one = page.js(SHAPE)
    check(one["scale"] == 1 and one["down"] == 1, f"Fit on one node keeps it at its own size: {one['scale']:.2f}")
    restart(page)
    page.keys("50\n30\n70\n20\n40\n60\n80\n50\n")
    page.wait_picture(8)
    page.click("save-picture")
    saved = os.path.join(downloads, "quillmere-tree.svg")
    content = wait_for(lambda: saved_picture(downloads))
    if check(content, "Save picture downloads quillmere-tree.svg"):
        tree = ElementTree.fromstring(content)
        svg = "{http://www.w3.org/2000/svg}"
        values = [t.text for t in tree.iter(svg + "text") if t.get("class") != "caption"]
        marked = sorted(t.text for t in tree.iter(svg + "text") if t.get("class") == "path")
        caption = " ".join(t.text for t in tree.iter(svg + "text") if t.get("class") == "caption")
        check(values == ["20", "30", "40", "50", "50", "60", "70", "80"] and marked == ["30", "40", "50"]
              and tree.find(svg + "style") is not None and "href" not in content and "url(" not in content
              and caption == page.js("return document.getElementById('picture-caption').textContent"),
              f"the saved picture is SVG with every value, the way marked, the caption, its styles inside: "
              f"{values}, {marked}, {caption[:40]!r}…")
        rendered_inside(saved, ["20", "60", "70", "80"])
    seen = page.js(IN_FRAME)
    check(seen["count"] == 8 and seen["outside"] == 0 and seen["smallest"] >= 10,
          f"eight nodes are in view whole, at least 10 px tall, without a click: {seen}")
    page.shot("picture-seven")
    page.click("zoom-in")
    bigger = page.js(IN_FRAME)
    check(bigger["smallest"] > seen["smallest"], f"Zoom in makes the values larger: {seen['smallest']:.1f} px to {bigger['smallest']:.1f} px")
    for name, text in [("1..200", "".join(f"{i}\n" for i in range(1, 201))),
                       ("30 random values", "".join(f"{(i * 7919) % 1000}\n" for i in range(1, 31))),
                       ("3,000 random values", "".join(f"{(i * 7919) % 100000}\n" for i in range(1, 3001)))]:
        restart(page)
        page.paste(text)
        page.wait_picture(len(text.split()), 60)
        if name == "1..200":  # far larger than its frame: room to zoom
            zoomed_by_hand(page)  # around any point
        if name == "3,000 random values":  # at its own size, its values all around the newest
            drag_selects_nothing(page)
        elif name == "30 random values":
            overlaps = page.js(OVERLAPS)
            check(overlaps == 0, f"at the default scale no value of {name} overlaps another ({overlaps} do)")
        page.click("actual-size")
        before = page.js(SHAPE)
        page.click("fit")
        seen = page.js(IN_FRAME)
        check(seen["count"] == len(text.split()) and seen["outside"] == 0,
              f"Fit after {name} puts every node inside the frame: {seen}")
        after = page.js(SHAPE)
        across, down = after["across"], after["down"]
        fills = after["scale"] == 1 or max(after["width"] / after["frame"][0], after["height"] / after["frame"][1]) > 0.97
        check(abs(across - down) < 1e-3 * down and fills and abs(after["value"] - before["value"]) < 0.05 * before["value"],
              f"and scales both ways alike ({across:.4f}, {down:.4f}), as large as the frame allows, each value "
              f"keeping its shape (width to height {before['value']:.2f} before, {after['value']:.2f} after)")
        page.shot("picture-fit-" + name.split()[0].replace(".", ""))
        if name == "3,000 random values":
            # Save picture saves the view as shown: the fitted tree, not its own size.
            path = os.path.join(downloads, "quillmere-tree.svg")
            os.remove(path)
            page.click("save-picture")
            root = ElementTree.fromstring(wait_for(lambda: saved_picture(downloads)) or "<none/>")
            inner = root.find("{http://www.w3.org/2000/svg}svg")
            shown = [float(inner.get("width")), float(inner.get("height"))]
            check(shown[0] <= after["frame"][0] + 1 and shown[1] <= after["frame"][1] + 1 and
                  inner.get("viewBox").split()[2:] == [str(n) for n in page.js(
                      "return [...document.getElementById('picture').getAttribute('viewBox').split(' ').slice(2)]")],
                  f"Save picture after Fit saves the whole tree at the size shown, {shown}, "
                  f"in a frame of {after['frame']}")
        page.click("actual-size")
        check(page.js(SHAPE)["scale"] == before["scale"],
              f"Actual size goes back to the first view's scale: {page.js(SHAPE)['scale']:.3f}, {before['scale']:.3f}")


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


def png_pixels(data):
    """An 8-bit RGB or RGBA PNG, as rsvg-convert writes it, as (width, height, rows of
    RGBA bytes)."""
    import struct
    import zlib
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    assert depth == 8 and colour in (2, 6), (depth, colour)
    channels = 4 if colour == 6 else 3
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for r in range(height):
        kind, row = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = row
        if channels == 3:
            row = bytearray(b for i in range(width) for b in (*row[3 * i:3 * i + 3], 255))
        rows.append(row)
    return width, height, rows


def rendered_inside(path, values):
    """Renders the saved picture with rsvg-convert, another renderer than the browser's, and
    checks that each of these values (drawn in the text colour) sits inside its box, centred."""
    if not check(shutil.which("rsvg-convert"), "rsvg-convert is here (apt-get install librsvg2-bin)"):
        return
    png = subprocess.run(["rsvg-convert", path], capture_output=True, check=True, timeout=60).stdout
    width, height, rows = png_pixels(png)
    tree = ElementTree.parse(path).getroot()
    svg = "{http://www.w3.org/2000/svg}"
    inner = tree.find(svg + "svg")
    left, top, units, _ = map(float, inner.get("viewBox").split())
    scale = float(inner.get("width")) / units
    # Each box of two digits is 28 by 24 units, its path starting 12 units right of its
    # left edge, at its top.
    boxes = [(float(x) + 2, float(y) + 12) for x, y in re.findall(
        r"M([\d.]+) ([\d.]+)h", next(p for p in tree.iter(svg + "path") if p.get("class") == "boxes").get("d"))]
    for t in tree.iter(svg + "text"):
        if t.text not in values:
            continue
        bx, by = next(box for box in boxes if abs(box[0] - float(t.get("x"))) < 0.01)
        cx, cy = (bx - left) * scale, (by - top) * scale
        half_width, half_height = 14 * scale, 12 * scale
        ink = [(x, y) for y in range(max(0, int(cy - 2 * half_height)), min(height, int(cy + 2 * half_height)))
               for x in range(max(0, int(cx - 2 * half_width)), min(width, int(cx + 2 * half_width)))
               if max(rows[y][4 * x:4 * x + 3]) < 90 and rows[y][4 * x + 3] > 128]
        xs, ys = [x for x, _ in ink], [y for _, y in ink]
        ok = ink and (min(xs) > cx - half_width and max(xs) < cx + half_width and min(ys) > cy - half_height
                      and max(ys) < cy + half_height and abs((min(ys) + max(ys) + 1) / 2 - cy) < 2.5)
        check(ok, f"under rsvg-convert, {t.text} is inside its box and centred: its ink "
                  f"{(min(xs), min(ys), max(xs), max(ys)) if ink else None}, the box's middle ({cx:.1f}, {cy:.1f})")


def drawn_shape(page):
    """The picture as (value, level) of each node and ((value, level), (value, level)) of each
    edge, read from where they are drawn, and the newest node's value; None while values
    are still being added, a frame's worth at a time."""
    picture = page.nodes()
    levels = sorted({y for _, _, y in picture["nodes"]})
    at = {(x, y): (value, levels.index(y)) for value, x, y in picture["nodes"]}
    if any(tuple(end) not in at for edge in picture["edges"] for end in edge):
        return None
    return (sorted(at.values()), sorted((at[tuple(p)], at[tuple(c)]) for p, c in picture["edges"]),
            picture["newest"])


def program_shape(output, k):
    """The same of the program's own drawing after insertion k, and the value it inserted."""
    drawing = output.decode().split("Printing Tree (Vedaz) ****************\n")[k]
    nodes = []
    for line in drawing.split("\n"):
        match = re.fullmatch(r"( *)([</\\])(-?\d+)[<`.:]", line)
        if match:
            nodes.append((match[3], 0 if match[2] == "<" else (len(match[1]) + 1) // 10, match[2]))
        elif line:
            break
    nodes.reverse()  # ascending
    edges = []
    for i, (value, level, side) in enumerate(nodes):
        if side == "/":  # a right child: its parent is the nearest before it one level up
            parent = next(n for n in reversed(nodes[:i]) if n[1] == level - 1)
        elif side == "\\":
            parent = next(n for n in nodes[i + 1:] if n[1] == level - 1)
        else:
            continue
        edges.append(((parent[0], parent[1]), (value, level)))
    return sorted((v, l) for v, l, _ in nodes), sorted(edges)


def steps_of_many_equal(page):
    """Steps of a session of 300 values with many equal: each as the program drew it then,
    its newest the value inserted at that step, shown at once however far back."""
    restart(page)
    values = [v % 40 for v in lcg(300)]
    text = "".join(f"{v}\n" for v in values)
    page.paste(text)
    page.wait_picture(300, 60)
    output = native_output(text.encode())
    for k in (1, 2, 57, 150, 299, 300):
        page.js("const n = document.getElementById('step-number'); n.value = arguments[0];"
                "n.dispatchEvent(new Event('change'))", str(k))
        shown = wait_for(lambda: page.js("return document.getElementById('picture-caption').textContent")
                         .startswith(f"After insertion {k} of 300:") and drawn_shape(page), 5)
        nodes, edges = program_shape(output, k)
        check(shown and shown[0] == [(str(v), l) for v, l in nodes] and shown[1] == [
              ((str(a), b), (str(c), d)) for (a, b), (c, d) in edges] and shown[2] == [str(values[k - 1])],
              f"of 300 values in 0..39, step {k} is the program's drawing then, {values[k - 1]} newest "
              f"({len(shown[0]) if shown else 0} nodes, newest {shown[2] if shown else None})")


def classroom(driver, base, downloads):
    """A lesson's tree as a class sees it without a click: 40 random values at 1280 x 800 and
    60 on a 1920 x 1080 projector, whole, every value at least 12 px, in the window; left to
    right in ascending order, each child on its own side of its parent, no value over another."""
    for count, size in [(40, (1280, 800)), (60, (1920, 1080))]:
        browser.resize(driver, size)
        page = Page(driver, base + "index.html")
        values = [v % 1000 for v in lcg(count)]
        page.paste("".join(f"{v}\n" for v in values))
        page.wait_picture(count, 60)
        wait_for(lambda: page.state() == "waiting")
        page.js(TWO_FRAMES)  # what the frame after the last output brings into the window
        seen = page.js(DRAWN)
        where = f"{count} random values at {size[0]} x {size[1]}"
        left, top, right, bottom = seen["frame"]
        inside = lambda box, l, t, r, b: box[0] >= l - 0.5 and box[1] >= t - 0.5 and box[2] <= r + 0.5 and box[3] <= b + 0.5
        out = [v[0] for v in seen["values"] if not inside(v[1:5], left, top, right, bottom)]
        check(len(seen["values"]) == count and out == [] and seen["font"] >= 12,
              f"{where}: every value is inside the picture's frame ({out} are not), at {seen['font']:.1f} px")
        check(inside(seen["frame"], 0, 0, *seen["window"]) and seen["newestSeen"],
              f"{where}: the frame {[round(c) for c in seen['frame']]} is inside the window {seen['window']}, "
              "the newest node seen at its place")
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
        page.shot(f"classroom-{count}")


# Whether the element's start is on the screen, all of its height, and not covered: for the
# field, where the caret is. Within a pixel: a browser that scrolls by whole pixels can leave
# a fraction of one past the window's edge.
IN_VIEW = """
const element = document.getElementById(arguments[0]), box = element.getBoundingClientRect();
const x = box.left + Math.min(box.width / 2, 10), y = box.top + box.height / 2;
const hit = document.elementFromPoint(x, y);
return box.top >= -1 && box.bottom <= window.innerHeight + 1 && x >= 0 && x <= window.innerWidth &&
       (hit === element || element.contains(hit));
"""
SIDEWAYS = "return document.documentElement.scrollWidth - document.documentElement.clientWidth"
TARGETS = """
return [...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null).map((b) => {
    const box = b.getBoundingClientRect();
    return [b.id, Math.round(box.width), Math.round(box.height), box.left >= 0 && box.right <= window.innerWidth];
});
"""


# The session's controls and its screen wholly in the window, and the screen's last row
# drawn (the latest line) inside it.
SESSION_BOXES = """
const box = (e) => { const r = e.getBoundingClientRect(); return [Math.round(r.top), Math.round(r.bottom)]; };
const rows = [...document.getElementById('transcript').children];
return {controls: box(document.querySelector('.session .controls')), screen: box(document.getElementById('screen')),
        last: rows.length ? box(rows.reduce((a, b) => (a.offsetTop > b.offsetTop ? a : b))) : null, window: innerHeight};
"""
SESSION_SEEN = """
const seen = (function () { %s })();
const inside = ([top, bottom], [from, to]) => top >= from - 1 && bottom <= to + 1;
return inside(seen.controls, [0, seen.window]) && inside(seen.screen, [0, seen.window]) &&
       seen.last !== null && inside(seen.last, seen.screen);
""" % SESSION_BOXES


WHERE = """
const s = document.getElementById('screen'), box = (id) => document.getElementById(id).getBoundingClientRect();
return `screen at ${s.scrollTop} of ${s.scrollHeight - s.clientHeight}, window at ${scrollY} of ` +
       `${document.documentElement.scrollHeight - innerHeight} (${document.body.getBoundingClientRect().bottom + scrollY}), ` +
       `screen ${box('screen').top}..${box('screen').bottom}, field ${box('line').top}, ${document.activeElement?.id}`;
"""


def zoomed(driver, base, downloads):
    """At 200% browser zoom (the page's size in CSS pixels halved) on a 1920 x 1080 projector
    and on a 1280 x 800 laptop: the transcript, the field and the picture, or the button
    to it, in view, and nothing sideways."""
    for size in [(960, 540), (640, 400)]:
        browser.resize(driver, size)
        page = Page(driver, base + "index.html")
        page.paste("".join(f"{v % 1000}\n" for v in lcg(30)))
        page.wait_picture(30, 60)
        wait_for(lambda: page.state() == "waiting")
        where = f"at 200% of {size[0] * 2} x {size[1] * 2}"

        # The page scrolls the field back into the window in a frame after the output, which
        # a loaded machine can run late.
        def in_view():
            seen = {what: page.js(IN_VIEW, what) for what in ("line", "screen", "picture-frame", "show-picture")}
            return seen, seen["line"] and seen["screen"] and (seen["picture-frame"] or seen["show-picture"])
        wait_for(lambda: in_view()[1], seconds=5)
        seen, shown = in_view()
        check(shown and page.js(SIDEWAYS) <= 0,
              f"{where}: the field, the transcript and the picture or its button are in view, "
              f"nothing sideways ({page.js(SIDEWAYS)} px; in view: {[w for w in seen if seen[w]]}; {page.js(WHERE)})")
        page.shot(f"zoomed-{size[0] * 2}")


def layout_phone(driver, base, downloads):
    """A phone, 390 x 844 with touch: the field in view, nothing sideways, controls for a
    thumb, the picture one button away and the text one button back; and 320 px wide."""
    page = Page(driver, base + "index.html")
    check(wait_for(lambda: page.js(IN_VIEW, "line")), "at load the field is in view, and nothing covers it")
    size = page.js("return parseFloat(getComputedStyle(document.getElementById('line')).fontSize)")
    check(size >= 16, f"the field's font is {size} px, so that focusing it zooms nothing")
    page.paste("".join(f"{i}\n" for i in range(1, 61)))
    check(wait_for(lambda: page.state() == "waiting" and page.transcript().endswith(
        "Enter an integer value: ")) and page.js(IN_VIEW, "line"), "after a sorted run of 60 the field is in view")
    check(page.js(SIDEWAYS) <= 0, f"the page does not scroll sideways ({page.js(SIDEWAYS)} px)")
    # The retry text runs past the screen's width: the view goes across to the cursor, and
    # back to the first column with the next prompt.
    page.keys("abc\n")
    check(wait_for(lambda: page.transcript().endswith("try again: ") and page.js(IN_VIEW, "line")),
          "after a line that is no number the field, past the screen's width, is in view")
    page.keys("5\n")
    across = "return document.getElementById('screen').scrollLeft"
    check(wait_for(lambda: page.transcript().endswith("Enter an integer value: ") and page.js(across) == 0),
          f"with the next prompt the view is back at the first column ({page.js(across)} px across)")
    check(page.js(IN_VIEW, "line"), "and the field is in view")
    small = [t for t in page.js(TARGETS) if t[1] < 44 or t[2] < 44 or not t[3]]
    check(small == [], f"every control is at least 44 px square and on the screen: {small}")
    page.shot("phone-session")
    driver.find_element(By.ID, "show-picture").click()
    check(wait_for(lambda: page.js(IN_VIEW, "picture-frame") and page.js(IN_VIEW, "show-text")),
          "Picture brings the picture, and the button back, into view")
    page.shot("phone-picture")
    driver.find_element(By.ID, "show-text").click()
    check(wait_for(lambda: page.js(IN_VIEW, "line")) and
          page.driver.switch_to.active_element.get_attribute("id") == "line",
          "Back to the text brings the field into view, ready for typing")
    check(page.js(SESSION_SEEN), f"and the whole session with it, its controls and its latest lines: {page.js(SESSION_BOXES)}")
    for scheme in ("dark",):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        page.shot(f"phone-session-{scheme}")
    # The on-screen keyboard, as the visual viewport says it: 340 px of the window covered.
    page.js("Object.defineProperty(visualViewport, 'height', {configurable: true, get: () => innerHeight - 340});"
            "visualViewport.dispatchEvent(new Event('resize'));")
    above = ("const field = document.getElementById('line').getBoundingClientRect();"
             "const screen = document.getElementById('screen').getBoundingClientRect();"
             "return [field.bottom <= innerHeight - 340, Math.round(innerHeight - 340 - screen.bottom)]")
    check(wait_for(lambda: page.js(above)[0] and 0 <= page.js(above)[1] <= 16 and page.js(IN_VIEW, "line")),
          f"with the keyboard up the field stays above it, the screen's foot just above the keys: {page.js(above)}")
    page.shot("phone-keyboard")
    page.js("delete visualViewport.height; visualViewport.dispatchEvent(new Event('resize'));")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 320, "height": 640, "deviceScaleFactor": 2, "mobile": True})
    check(wait_for(lambda: page.js(SIDEWAYS) <= 0), f"at 320 px wide the page does not scroll sideways ({page.js(SIDEWAYS)} px)")
    check(wait_for(lambda: page.js(IN_VIEW, "line")), "at 320 px wide the field is in view")
    page.shot("phone-320")


def travel(driver, base, downloads):
    """Sessions by link and by file: #input= on both pages, Share's link, Open input, a
    dropped file, and files refused."""
    lines = ["50\n", "abc\n", " 70\n", "30\n"]
    link = "#input=" + urllib.parse.quote("".join(lines))
    for name, url in [("index.html", base + "index.html" + link),
                      ("quillmere.html from disk", "file://" + os.path.abspath(os.path.join(web_dir, "quillmere.html")) + link)]:
        driver.get(url)
        check(wait_for(lambda: page_transcript(driver) == typed_transcript(lines)),
              f"{name}{link[:12]}…: the link's input is typed a line at each prompt")
    page = Page(driver, base + "index.html" + link, typed_transcript(lines))
    page.keys("12\n")
    before = wait_for(lambda: page.state() == "waiting" and page.transcript() == typed_transcript(lines + ["12\n"])
                      and page.transcript())
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": base.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    page.click("share")
    shared = wait_for(lambda: page.js("return document.getElementById('share-link').value"))
    said = wait_for(lambda: page.js("return document.getElementById('share-said').textContent"))
    copied = page.js("return navigator.clipboard.readText()")
    check(shared and shared.startswith(base + "index.html#input=") and page.js(
          "return !document.getElementById('share-box').hidden") and copied == shared and "copied" in said
          and page.driver.find_element(By.ID, "status").text == said,
          f"Share shows the link and copies it, saying so on the page and to a screen reader: {shared[:60]}…, {said!r}")
    # The keyboard stays with the session: what is typed next is the program's.
    page.keys("7\n")
    check(wait_for(lambda: page.transcript() == typed_transcript(lines + ["12\n", "7\n"])),
          "after Share, 7 typed goes into the field and is inserted")
    page.keys(Keys.ESCAPE)
    check(page.js("return document.getElementById('share-box').hidden && document.activeElement.id === 'line'"),
          "Escape closes the Share panel and leaves the keyboard in the field")
    page.click("share")
    wait_for(lambda: page.js("return !document.getElementById('share-box').hidden"))
    page.click("share-close")
    check(page.js("return document.getElementById('share-box').hidden && document.activeElement.id === 'line'"),
          "its Close button closes it too, the keyboard back in the field")
    page.click("share")
    wait_for(lambda: page.js("return !document.getElementById('share-box').hidden"))
    restart(page)
    check(page.js("return document.getElementById('share-box').hidden"), "Start again takes the Share panel away")
    driver.get("about:blank")  # a fresh page, not a jump within this one
    driver.get(shared)
    check(wait_for(lambda: page_transcript(driver) == before), "Share's link, opened afresh, gives the same session")

    folder = tempfile.mkdtemp()
    def write(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path
    text = "40\n45\nxyz\n"
    page = Page(driver, base + "index.html")
    chosen = write("input.txt", text.encode())
    root = driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
    node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#open-file"})["nodeId"]
    driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [chosen], "nodeId": node})
    check(wait_for(lambda: page.transcript() == pasted_transcript(text)), "Open input types the chosen file in")
    restart(page)
    dropped = ("const [name, text] = arguments; const data = new DataTransfer();"
               "data.items.add(new File([text], name, {type: 'text/plain'}));"
               "document.getElementById('screen').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));")
    page.js(dropped, "dropped.txt", text)
    check(wait_for(lambda: page.transcript() == pasted_transcript(text)), "a text file dropped on the transcript is typed in")
    restart(page)
    for name, data, why in [("picture.png", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", "not text"),
                            ("nul.txt", b"5\n\x00\n", "not text"),
                            ("huge.txt", b"1\n" * (8 << 20) + b"2\n", "larger than 16 MiB")]:
        node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#open-file"})["nodeId"]
        driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [write(name, data)], "nodeId": node})
        status = wait_for(lambda: page.driver.find_element(By.ID, "status").text)
        check(why in (status or "") and page.transcript() == OPENING, f"{name} is refused, saying why: {status!r}")

    # The limit is 16 MiB, that size included: one line that long, which the program refuses.
    restart(page)
    node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#open-file"})["nodeId"]
    driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [write("exact.txt", b"x" * ((16 << 20) - 1) + b"\n")],
                                                     "nodeId": node})
    took = wait_for(lambda: page.state() == "waiting" and page.js(
        "return window.quillmere.transcript().endsWith(arguments[0])", texts.RETRY), 60)
    status = page.driver.find_element(By.ID, "status").text
    check(took and status == "", f"a file of exactly 16 MiB is typed in (status {status!r})")

    # A file is input as `quillmere < file` reads it: a byte-order mark and lone carriage
    # returns reach the program as they are, and Save output is what a grader's pipe gets.
    for name, data in [("bom.txt", b"\xef\xbb\xbf5\n"), ("cr.txt", b"abc\r7\n"), ("cr-only.txt", b"5\r6\r")]:
        restart(page)
        expected = native_output(data)
        prompts, retries = expected.count(b"Enter an integer value: "), expected.count(b"try again: ")
        node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#open-file"})["nodeId"]
        driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [write(name, data)], "nodeId": node})
        wait_for(lambda: page.state() == "waiting" and page.transcript().count("Enter an integer value: ") == prompts
                 and page.transcript().count("try again: ") == retries)
        got = saved(page, "save-output", "quillmere-output.txt", downloads)
        check(got == expected, f"Open input of {data!r}: Save output is the native program's {len(expected)} bytes")


def lcg(count):
    """The same pseudo-random values every run."""
    x, values = 12345, []
    for _ in range(count):
        x = x * 48271 % 2147483647
        values.append(x)
    return values


def saved(page, button, name, downloads, seconds=20, size=None):
    """The bytes that a button's download saves as name, once it is all there."""
    path = os.path.join(downloads, name)
    if os.path.exists(path):
        os.remove(path)
    page.click(button)
    return wait_for(lambda: finished(downloads, name, size) and open(path, "rb").read(), seconds)


def saved_picture(downloads):
    """The saved picture's text once it is all there (WebKit writes the file as it goes)."""
    if not finished(downloads, "quillmere-tree.svg"):
        return None
    with open(os.path.join(downloads, "quillmere-tree.svg"), encoding="utf-8") as f:
        text = f.read()
    return text if text.endswith("</svg>\n") else None


def finished(downloads, name, size=None):
    """Whether the download of name is there and no browser is still writing one. WebKit
    writes into the file itself as it goes: where the size to come is known, it is awaited."""
    files = os.listdir(downloads)
    if name not in files or any(f.endswith((".crdownload", ".part", ".download")) for f in files):
        return False
    return size is None or os.path.getsize(os.path.join(downloads, name)) >= size


def saving(driver, base, downloads):
    """Save output of long sessions, each in a fresh page: every byte the native program
    writes, or, past the size the page saves, a message at once with what to do instead."""
    page = Page(driver, base + "index.html")
    text = "".join(f"{v}\n" for v in range(1, 251))  # 26 MB of output
    page.paste(text)
    check(wait_for(lambda: page.state() == "waiting" and page.wait_picture(250, 1), 120),
          "1..250 pasted: the program waits with the whole tree drawn")
    expected = native_output(text.encode())
    got = saved(page, "save-output", "quillmere-output.txt", downloads, 120, len(expected))
    check(got == expected, f"1..250: Save output is the native program's {len(expected):,} bytes "
                           f"({len(got or b''):,} saved)")

    if driver.engine == "chromium":
        # The longest session a class is likely to paste: 617 MB, compared by digest.
        page = Page(driver, base + "index.html")
        text = "".join(f"{v}\n" for v in lcg(3000))
        page.paste(text)
        check(wait_for(lambda: page.state() == "waiting" and page.wait_picture(3000, 1), 240),
              "3,000 random values pasted: the program waits with the whole tree drawn")
        expected = subprocess.run([native], input=text.encode(), capture_output=True, timeout=120).stdout
        path = os.path.join(downloads, "quillmere-output.txt")
        os.remove(path)
        page.click("save-output")
        wait_for(lambda: finished(downloads, "quillmere-output.txt", len(expected)), 240)
        size, digest = (os.path.getsize(path), file_digest(path)) if os.path.exists(path) else (0, None)
        check(digest == hashlib.sha256(expected).hexdigest(),
              f"3,000 random values: Save output is the native program's {len(expected):,} bytes ({size:,} saved)")
        del expected

    # Past 1 GiB the page saves nothing: it says so at once and points to Save input.
    page = Page(driver, base + "index.html")
    page.paste("".join(f"{v}\n" for v in range(1, 901)))  # 1.22 GB of output
    wait_for(lambda: page.state() == "waiting" and page.wait_picture(900, 1), 240)
    if os.path.exists(os.path.join(downloads, "quillmere-output.txt")):
        os.remove(os.path.join(downloads, "quillmere-output.txt"))
    clicked = time.monotonic()
    page.click("save-output")
    status = wait_for(lambda: "Save input" in page.driver.find_element(By.ID, "status").text and
                      page.driver.find_element(By.ID, "status").text, 5)
    said = time.monotonic() - clicked
    focused = page.js("return document.activeElement.id")
    time.sleep(1)
    check(status and "1,219,333,328 bytes" in status and "quillmere < quillmere-input.txt" in status
          and said < 2 and focused == "save-input" and not os.path.exists(os.path.join(downloads, "quillmere-output.txt")),
          f"1..900: Save output says at once ({said:.1f} s) that 1.2 GB is past what it saves, "
          f"with the command, and Save input has the focus ({focused}): {status!r}")
    page.shot("saving-too-large")


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def late_server(directory, seconds=3):
    """The page's folder served twice more: under /late/ with the module sent seconds late,
    and under /missing/ without it."""
    class Late(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            kind, _, rest = self.path.lstrip("/").partition("/")
            if rest == "quillmere.wasm" and kind == "missing":
                return self.send_error(404)
            if rest == "quillmere.wasm" and kind == "late":
                time.sleep(seconds)
            self.path = "/" + rest
            super().do_GET()

    return browser.serve(directory, Late)


def visible(driver, id):
    """Whether the element is drawn inside the window, and is what is there at its centre."""
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); if (!e) return false;"
        "const r = e.getBoundingClientRect(); if (r.width === 0 || r.height === 0) return false;"
        "const x = r.left + r.width / 2, y = r.top + Math.min(r.height, 20) / 2;"
        "return x < innerWidth && y < innerHeight && e.contains(document.elementFromPoint(x, y));", id)


def loading(driver, base, downloads):
    """The page before and without its module: keys typed while it comes are kept, a module
    that cannot be had is explained, index.html from disk says what to do. Start again at
    any moment, a session too long for a link, and a long paste's progress."""
    with late_server(web_dir) as server:
        driver.get(server + "late/index.html")
        wait_for(lambda: driver.execute_script("return document.readyState") == "complete")
        early = driver.execute_script("return document.body.dataset.state")
        field = driver.find_element(By.ID, "line")
        field.send_keys("5\n")
        field.send_keys("abc\n")
        typed = b"5\nabc\n"
        page = Page(driver, None, None)
        shown = typed.decode() + native_output(typed).decode()
        check(early == "running" and wait_for(lambda: page.transcript() == shown, 30),
              "keys typed while the module comes are echoed at once and read in order once it runs")
        check(saved(page, "save-input", "quillmere-input.txt", downloads) == typed
              and saved(page, "save-output", "quillmere-output.txt", downloads) == native_output(typed),
              "then Save input and Save output have them")

        driver.get(server + "missing/index.html")
        status = wait_for(lambda: "could not run" in page.driver.find_element(By.ID, "status").text
                          and page.driver.find_element(By.ID, "status").text)
        check(status and "quillmere.html" in status and page.state() == "ended" and visible(driver, "status"),
              f"without its module the page says so, and what to do: {status!r}")
        missing = [entry["message"] for entry in driver.get_log("browser")]
        check(all("quillmere.wasm" in message for message in missing), f"the console has only that: {missing}")

    driver.get("file://" + os.path.abspath(os.path.join(web_dir, "index.html")))
    time.sleep(2.5)
    notice = driver.execute_script("return document.getElementById('not-started')?.textContent ?? ''")
    check(visible(driver, "not-started") and "quillmere.html" in notice and "http.server" in notice,
          "index.html opened from disk, where its scripts cannot load, says what to do instead")
    page.shot("index-from-disk")
    driver.get_log("browser")  # the scripts it could not load

    # Start again twice in one task: one program, one screen.
    page = Page(driver, base + "index.html")
    page.js("const again = document.getElementById('start-again'); again.click(); again.click();")
    wait_for(lambda: page.transcript() == OPENING and page.state() == "waiting")
    page.keys("7\n")
    check(wait_for(lambda: page.transcript() == typed_transcript(["7\n"]))
          and saved(page, "save-output", "quillmere-output.txt", downloads) == native_output(b"7\n"),
          "Start again twice in one task: one program writes the screen, and Save output matches it")

    # A session whose link would pass what a browser opens.
    restart(page)
    long_line = "x" * (2 << 20) + "\n"
    page.paste(long_line)
    wait_for(lambda: page.state() == "waiting" and page.transcript() == pasted_transcript(long_line), 60)
    page.click("share")
    status = wait_for(lambda: page.driver.find_element(By.ID, "status").text)
    check(status and "Save input" in status and page.js("return document.getElementById('share-box').hidden")
          and page.driver.switch_to.active_element.get_attribute("id") == "save-input",
          f"Share of a link too long to open says so and offers Save input: {status!r}")

    # A long paste shows how far it is, in words and a bar, and the answer is spoken once.
    restart(page)
    values = "".join(f"{v % 40}\n" for v in lcg(1500))
    page.js("window.spoken = 0; new MutationObserver(() => {"
            "  if (document.getElementById('answer').textContent !== '') window.spoken++;"
            "}).observe(document.getElementById('answer'), {childList: true, characterData: true, subtree: true});")
    page.paste(values)
    shown = wait_for(lambda: visible(driver, "progress-box") and page.js(
        "return [document.getElementById('progress-text').textContent,"
        " document.getElementById('progress').value, document.getElementById('progress').max,"
        " document.getElementById('picture-caption').textContent]"))
    check(shown and re.fullmatch(r"[\d,]+ of 1,500 lines read", shown[0]) and shown[2] == 1500
          and 0 <= shown[1] <= 1500 and shown[3] != "The tree is empty.",
          f"while 1,500 pasted values are read, the page shows how far it is: {shown}")
    page.shot("progress")
    wait_for(lambda: page.state() == "waiting" and page.transcript().endswith(texts.PROMPT)
             and page.js("return document.getElementById('progress-box').hidden"), 120)
    time.sleep(0.5)
    spoken = page.js("return window.spoken")
    check(page.js("return document.getElementById('progress-box').hidden") and spoken == 1,
          f"once it waits, the progress goes and the answer is spoken once (spoken {spoken} times)")


def page_transcript(driver):
    try:
        return driver.execute_script("return window.quillmere?.transcript()")
    except Exception:  # the page is still loading
        return None


def page_check(*path):
    """A file of the yardsticks that npm installed (tests/npm_tools.sh)."""
    return os.path.join(os.environ["QUILLMERE_PAGE_CHECKS"], *path)


AXE_RUN = """
const done = arguments[arguments.length - 1];
axe.run(document).then((result) => done(result.violations.map((violation) =>
    `${violation.id} (${violation.impact}): ` +
    violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', '))));
"""


def axe(driver, base, downloads, name="desktop"):
    """axe-core's every rule, on both pages, at load, mid-session and ended, light and dark."""
    with open(page_check("axe-core", "axe.min.js")) as f:
        script = f.read()
    for file in ("index.html", "quillmere.html"):
        page = Page(driver, base + file)
        page.js(script)
        states = [("at load", lambda: None),
                  ("mid-session", lambda: page.keys("50\n30\nabc\n70\n") or page.wait_picture(3)),
                  ("ended", lambda: page.click("stop") or wait_for(lambda: page.state() == "ended"))]
        for state, reach in states:
            reach()
            for scheme in ("light", "dark"):
                driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                       {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
                violations = driver.execute_async_script(AXE_RUN)
                check(violations == [], f"{name}, {file} {state}, {scheme}: axe finds nothing: {violations}")
            if file == "index.html":
                page.shot(f"axe-{name}-{state.replace(' ', '-')}-dark")


def axe_phone(driver, base, downloads):
    axe(driver, base, downloads, "phone")


def lighthouse(driver, base, downloads):
    """Lighthouse's accessibility and best practices on the served page."""
    report = os.path.join(downloads, "lighthouse.json")
    flags = "--headless=new" + (" --no-sandbox" if os.geteuid() == 0 else "")
    subprocess.run([os.environ.get("QUILLMERE_NODE", "node"), page_check("lighthouse", "cli", "index.js"),
                    base + "index.html", "--only-categories=accessibility,best-practices", "--output=json",
                    f"--output-path={report}", f"--chrome-path={browser.CHROMIUM}", f"--chrome-flags={flags}",
                    "--quiet"], check=True, timeout=240)
    with open(report) as f:
        result = json.load(f)
    for category in ("accessibility", "best-practices"):
        score = result["categories"][category]["score"]
        failing = [id for id in (ref["id"] for ref in result["categories"][category]["auditRefs"])
                   if result["audits"][id].get("score") not in (None, 1)]
        check(score == 1, f"Lighthouse {category}: {round(score * 100)} of 100, failing: {failing}")


GROUPS = {"loading": loading, "typing": typing, "pasting": pasting, "one_file": one_file, "screen": screen,
          "screen_phone": screen_phone, "reader": reader, "picture": picture, "axe": axe,
          "axe_phone": axe_phone, "lighthouse": lighthouse, "layout_phone": layout_phone, "travel": travel, "dist": dist,
          "saving": saving, "classroom": classroom, "zoomed": zoomed}


def main():
    os.makedirs(shots, exist_ok=True)
    downloads = tempfile.mkdtemp()
    with browser.serve(web_dir) as base:
        driver = browser.engine(engine, downloads=downloads, logs=True, phone=group.endswith("_phone"))
        try:
            GROUPS[group](driver, base, downloads)
            if engine != "webkit":  # whose driver keeps no console
                errors = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
                check(errors == [], f"no errors in the browser's console: {errors}")
        finally:
            driver.quit()
    print(f"browser {group} in {engine}: " + (f"{len(failures)} checks failed" if failures else "every check passed"))
    return 1 if failures else 0


def requests_in(driver):
    """The addresses the page asked for: from Chromium's network log, which also has those
    that failed, or else as the page's own resource timing has them."""
    if driver.engine != "chromium":
        return driver.execute_script("return [location.href, ...performance.getEntriesByType('resource')"
                                     ".map((entry) => entry.name)]")
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


sys.exit(main())
