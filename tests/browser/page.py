"""What every group does with the page, in any engine: open it and wait for its opening,
type, paste and press keys as a person does, read the transcript and the picture's nodes,
wait for a condition (never for a fixed time), wait for the page to stand still before a
position is measured, save a download, and check, printing each check as it goes. The
transcripts a terminal would show come from the native program itself."""
import json
import types
import os
import re
import subprocess
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import texts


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

# Where the page and the native program are, and where screenshots go: set by __main__.
where = types.SimpleNamespace(web_dir=None, native=None, shots=None)

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def native_output(data):
    return subprocess.run([where.native], input=data, capture_output=True, timeout=60).stdout


def wait_for(condition, seconds=60):
    """The condition's value once it holds, polled; its last value if it does not hold within
    `seconds`, a limit that only turns a hang into a failure, set for a busy machine."""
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

    def paste(self, text, field="line"):
        """Text landing in a field (the session's, unless named) as a paste lands, line ends
        and all: inserted by the browser where its driver can, otherwise as the paste's input
        event has it."""
        self.js("document.getElementById(arguments[0]).focus()", field)
        if self.driver.engine == "chromium":
            self.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        else:
            self.js("const field = document.getElementById(arguments[1]);"
                    "field.setRangeText(arguments[0], field.selectionStart, field.selectionEnd, 'end');"
                    "field.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste', bubbles: true}));",
                    text, field)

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

    def still(self, seconds=10):
        """Waits until nothing that a check measures moves: the window's and the screen's
        scroll, the field, the picture and its frame stay where they are, and no node glides,
        for three frames in a row. False if they still move after `seconds`."""
        return self.js(STILL, seconds * 1000)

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

    def wait_picture(self, count, seconds=60):
        return wait_for(lambda: len(self.nodes()["nodes"]) == count and self.nodes(), seconds)

    def shot(self, name):
        if self.driver.engine != "chromium" and not name.endswith(self.driver.engine):
            name += "-" + self.driver.engine
        self.driver.save_screenshot(os.path.join(where.shots, name + ".png"))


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


def restart(page):
    """Stop, then Start again, and wait for the opening."""
    if page.state() != "ended":
        page.click("stop")
    page.click("start-again")
    wait_for(lambda: page.transcript() == OPENING)


STILL = """
const [limit] = arguments, started = performance.now();
const where = () => JSON.stringify([scrollX, scrollY, innerWidth, innerHeight,
    document.getElementById('picture')?.dataset.gliding,
    ...['screen', 'picture-frame'].flatMap((id) => {
        const e = document.getElementById(id);
        return e ? [e.scrollTop, e.scrollLeft] : [];
    }),
    ...['line', 'picture', 'picture-frame', 'picture-caption'].map((id) => {
        const box = document.getElementById(id)?.getBoundingClientRect();
        return box ? [box.x, box.y, box.width, box.height] : null;
    })]);
return new Promise((resolve) => {
    let last = where(), same = 0;
    const frame = () => requestAnimationFrame(() => {
        const now = where();
        same = now === last ? same + 1 : 0;
        last = now;
        if (same >= 3 && document.getElementById('picture')?.dataset.gliding === undefined) resolve(true);
        else if (performance.now() - started > limit) resolve(false);
        else frame();
    });
    frame();
});
"""
FIELD_VALUE = "return document.getElementById('line').value"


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


def visible(driver, id):
    """Whether the element is drawn inside the window, and is what is there at its centre."""
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); if (!e) return false;"
        "const r = e.getBoundingClientRect(); if (r.width === 0 || r.height === 0) return false;"
        "const x = r.left + r.width / 2, y = r.top + Math.min(r.height, 20) / 2;"
        "return x < innerWidth && y < innerHeight && e.contains(document.elementFromPoint(x, y));", id)


def page_transcript(driver):
    try:
        return driver.execute_script("return window.quillmere?.transcript()")
    except Exception:  # the page is still loading
        return None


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
