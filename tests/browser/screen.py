"""The transcript as a screen: if this fails, a line of a deep tree's drawing, its listing or
the prompt cannot be scrolled to and read whole, the page scrolls sideways, a new window
size throws away where the reader scrolled back to (on a desktop and on a phone), or a
screen that followed the output stops following it once the window gets shorter."""
from . import engines as browser
from .page import IN_VIEW, Page, check, pasted_transcript, restart, wait_for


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
        page.still()
        size = page.js("return [innerWidth, innerHeight]")
        browser.resize(driver, (size[0] - 120, size[1] - 80))
        page.still()
        after = page.js("return document.getElementById('screen').scrollTop")
        browser.resize(driver, size)
        check(abs(after - middle) < 100, f"{name}: scrolled back to {middle} px, a smaller window leaves the "
              f"screen at {after} px")
        follows_a_shorter_window(page, driver)


def screen_phone(driver, base, downloads):
    screen(driver, base, downloads, "phone")


def follows_a_shorter_window(page, driver):
    """A window that gets shorter (a download's bar, say) while the screen follows the output:
    what is typed next still brings the screen to its end, the field in the window."""
    restart(page)
    page.keys("50\n30\n70\n")
    wait_for(lambda: page.state() == "waiting")
    page.still()
    size = page.js("return [innerWidth, innerHeight]")
    browser.resize(driver, (size[0], size[1] - 120))
    page.still()
    page.keys("20\n40\n")
    wait_for(lambda: page.state() == "waiting")
    page.still()
    end = page.js("const s = document.getElementById('screen'); return [s.scrollTop, s.scrollHeight - s.clientHeight]")
    check(end[1] - end[0] <= 1 and page.js(IN_VIEW, "line"),
          f"desktop: a window 120 px shorter, the screen still follows the output to its end: at {end[0]} of "
          f"{end[1]} px, the field in the window")
    browser.resize(driver, size)
