"""A phone, 390 x 844 with touch, and one 320 px wide: if this fails, the field leaves the
view or zooms the page when focused, the page scrolls sideways, a control is smaller than a
thumb (44 px), or the Picture and Back to the text buttons do not take the reader between
the transcript and the picture."""
from selenium.webdriver.common.by import By

from .page import IN_VIEW, Page, SIDEWAYS, check, wait_for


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
