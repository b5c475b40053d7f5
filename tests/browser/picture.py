"""The picture: if this fails, the tree is not shown whole while it fits, Fit does not show a
big one whole, values overlap or leave the frame, the newest node and its way down are not
marked, a small tree is not enlarged or a chain not legible whole, zooming by the wheel, a
pinch or + and - goes wrong, a drag selects values, the Step slider shows a tree the
program never drew, or Save picture saves another picture."""
import math
import os
import re
import shutil
import subprocess
from xml.etree import ElementTree

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from .engines import resize
from .gestures import control_wheel, pinch, pointer_drag
from .page import Page, check, lcg, named, native_output, restart, saved_picture, wait_for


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


# Whether the newest value's box is inside the frame, and whether the values are drawn.
NEWEST_SHOWN = """
const frame = document.getElementById('picture-frame').getBoundingClientRect();
const mark = document.querySelector('#picture .newest').getBoundingClientRect();
const text = document.querySelector('#picture .nodes text');
return {inside: mark.left >= frame.left - 1 && mark.right <= frame.right + 1 && mark.top >= frame.top - 1
                && mark.bottom <= frame.bottom + 1,
        valuesDrawn: getComputedStyle(text).visibility === 'visible'};
"""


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
    glides(page)
    # A tree of one node fills its frame, up to values of about 45 px, in the first view and
    # after Fit.
    restart(page)
    page.keys("5\n")
    page.wait_picture(1)
    first = page.js(IN_FRAME)
    page.click("fit")
    one, fitted = page.js(SHAPE), page.js(IN_FRAME)
    check(one["across"] == one["down"] and 40 <= first["smallest"] <= 50 and fitted == first,
          f"one node is enlarged, its value {first['smallest']:.1f} px tall, and Fit keeps it so: "
          f"{fitted['smallest']:.1f} px, scale {one['scale']:.2f}, inside the frame: {fitted['outside'] == 0}")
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
    page.still()  # WebKit's download bar makes the window shorter, and the picture follows
    seen = page.js(IN_FRAME)
    check(seen["count"] == 8 and seen["outside"] == 0 and seen["smallest"] >= 10,
          f"eight nodes are in view whole, at least 10 px tall, without a click: {seen}")
    page.shot("picture-seven")
    page.click("zoom-in")
    bigger = page.js(IN_FRAME)
    check(bigger["smallest"] > seen["smallest"], f"Zoom in makes the values larger: {seen['smallest']:.1f} px to {bigger['smallest']:.1f} px")
    for name, text in [("1..30", "".join(f"{i}\n" for i in range(1, 31))),
                       ("1..200", "".join(f"{i}\n" for i in range(1, 201))),
                       ("30 random values", "".join(f"{(i * 7919) % 1000}\n" for i in range(1, 31))),
                       ("60 random values", "".join(f"{v % 1000}\n" for v in lcg(60))),
                       ("3,000 random values", "".join(f"{(i * 7919) % 100000}\n" for i in range(1, 3001)))]:
        if name == "1..30":  # at 1280 by 800 still, though a download's bar took some of it
            resize(page.driver, (1280, 800))
        restart(page)
        page.paste(text)
        page.wait_picture(len(text.split()), 180)
        wait_for(lambda: page.state() == "waiting")
        page.still()  # the frame as the settled page leaves it: views are measured against it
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
        page.still()
        seen = page.js(IN_FRAME)
        check(seen["count"] == len(text.split()) and seen["outside"] == 0,
              f"Fit after {name} puts every node inside the frame: {seen}")
        if name == "1..30":  # a chain's levels come closer: legible whole
            check(seen["smallest"] >= 8, f"after Fit every value of 1..30 is at least 8 px tall: {seen['smallest']:.1f} px")
        after = page.js(SHAPE)
        across, down = after["across"], after["down"]
        fills = max(after["width"] / after["frame"][0], after["height"] / after["frame"][1]) > 0.97
        check(abs(across - down) < 1e-3 * down and fills and abs(after["value"] - before["value"]) < 0.05 * before["value"],
              f"and scales both ways alike ({across:.4f}, {down:.4f}), as large as the frame allows, each value "
              f"keeping its shape (width to height {before['value']:.2f} before, {after['value']:.2f} after)")
        page.shot("picture-fit-" + name.split()[0].replace(".", ""))
        # Values are drawn down to 6 px tall (13 px at their own size), and left out below.
        drawn = page.js(NEWEST_SHOWN)["valuesDrawn"]
        check(drawn == (after["scale"] * 13 >= 6),
              f"after Fit, at {after['scale'] * 13:.1f} px, the values are {'' if drawn else 'not '}drawn")
        # Zoomed out as far as it goes, the whole tree still fills the frame one way.
        for _ in range(40):
            page.click("zoom-out")
        least = page.js(SHAPE)
        check(least["scale"] >= after["scale"] * 0.999,
              f"zoomed out 40 times, {name} stays as large as Fit makes it: {least['scale']:.4f}, {after['scale']:.4f}")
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
        if name == "3,000 random values":  # far from the picture's corners: scrolled to
            page.click("zoom-in")
            check(page.js(NEWEST_SHOWN)["inside"], f"after Zoom in, the newest value of {name} is in view")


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
        # Ink is looked for a quarter of a box further each way: the nearest other box is
        # further off, on the next level (at least 28 units down) too.
        reach_x, reach_y = 1.25 * half_width, 1.25 * half_height
        ink = [(x, y) for y in range(max(0, int(cy - reach_y)), min(height, int(cy + reach_y)))
               for x in range(max(0, int(cx - reach_x)), min(width, int(cx + reach_x)))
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
    page.wait_picture(300, 180)
    output = native_output(text.encode())
    for k in (1, 2, 57, 150, 299, 300):
        page.js("const n = document.getElementById('step-number'); n.value = arguments[0];"
                "n.dispatchEvent(new Event('change'))", str(k))
        nodes, edges = program_shape(output, k)
        expected = ([(str(v), l) for v, l in nodes], [((str(a), b), (str(c), d)) for (a, b), (c, d) in edges],
                    [str(values[k - 1])])
        # Once the nodes that stay have glided to their places.
        shown = wait_for(lambda: page.js("return document.getElementById('picture-caption').textContent")
                         .startswith(f"After insertion {k} of 300:") and drawn_shape(page) == expected, 5) \
            and drawn_shape(page)
        check(shown == expected,
              f"of 300 values in 0..39, step {k} is the program's drawing then, {values[k - 1]} newest "
              f"({len(shown[0]) if shown else 0} nodes, newest {shown[2] if shown else None})")


# Where a value's text is on screen at each frame for a while, from now: in window.glideSeen,
# window.glideDone once the time is up.
FOLLOW = """
const [value, milliseconds] = arguments, started = performance.now();
window.glideSeen = [];
window.glideDone = false;
const frame = () => {
    const text = [...document.querySelectorAll('#picture .nodes text')].find((t) => t.textContent === value);
    if (text) {
        const r = text.getBoundingClientRect();
        window.glideSeen.push([r.left + r.width / 2, r.top + r.height / 2]);
    }
    if (performance.now() - started < milliseconds) requestAnimationFrame(frame);
    else window.glideDone = true;
};
requestAnimationFrame(frame);
"""


def glides(page):
    """A value that makes the tree deeper shrinks it in its frame: the root, which stays,
    glides to its new place on screen, seen on its way there; with less motion asked for
    (Chromium's emulation of the setting), it goes there at once."""
    def followed(line):
        page.js(FOLLOW, "50", 1000)
        page.keys(line)
        wait_for(lambda: page.js("return window.glideDone"), 20)
        seen = page.js("return window.glideSeen")
        # On the way: more than 2 px from both ends, and on the line between them.
        start, end = seen[0], seen[-1]
        between = [p for p in seen if min(math.dist(p, start), math.dist(p, end)) > 2
                   and math.dist(start, p) + math.dist(p, end) < math.dist(start, end) + 2]
        return seen, between
    restart(page)
    page.keys("50\n30\n70\n20\n40\n60\n80\n")
    page.wait_picture(7)
    page.still()
    seen, between = followed("45\n")
    check(seen[0] != seen[-1] and between,
          f"the root glides from {seen[0]} to {seen[-1]}, seen on its way: {between[:3]}")
    # From where it was seen, straight to its place: never off the way (the picture, centred
    # in its frame, stands elsewhere once it is narrower), however few frames show it.
    start, end = seen[0], seen[-1]
    off = max(math.dist(start, p) + math.dist(p, end) - math.dist(start, end) for p in seen)
    check(off < 2, f"the root keeps to the straight way from where it was to its place "
                   f"({off:.1f} px longer at most)")
    if page.driver.engine == "chromium":
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        seen, between = followed("46\n")
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        check(seen[0] != seen[-1] and between == [],
              f"with less motion asked for, the root goes from {seen[0]} to {seen[-1]} at once: {between[:3]}")
