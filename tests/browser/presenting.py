"""Present, for a room: if this fails, the picture does not fill the window on a projector's
1024 x 768 or a 1920 x 1080 screen, a lesson's tree is not whole or its values are too small
to read from the back, the caption, the Step controls, the comparison buttons or the
figures leave the window, or Escape, the button or the key F do not go back to the same
step with the field focused."""
from selenium.webdriver.common.keys import Keys

from . import engines as browser
from .page import IN_VIEW, SIDEWAYS, Page, check, lcg, restart, wait_for

# Every value's rectangle against the frame's, and the window's scroll.
SEEN = """
const frame = document.getElementById('picture-frame').getBoundingClientRect();
const texts = [...document.querySelectorAll('#picture .nodes text')].map((t) => t.getBoundingClientRect());
return {count: texts.length, smallest: Math.min(...texts.map((r) => r.height)),
        outside: texts.filter((r) => r.left < frame.left - 1 || r.right > frame.right + 1 ||
                                     r.top < frame.top - 1 || r.bottom > frame.bottom + 1).length,
        frame: [Math.round(frame.width), Math.round(frame.height)], scrolled: [scrollX, scrollY]};
"""
# What must be in the window while presenting: at the point each is drawn, it is what is there.
IN_SIGHT = ["picture-caption", "step", "step-number", "figures", "next-comparison", "predict", "present"]
CAPTION = "return document.getElementById('picture-caption').textContent"


def presented(page, values, smallest, where):
    """The values pasted, then Present pressed: every value whole in the frame and at least
    `smallest` px tall, what goes with the picture in sight; then Escape back."""
    restart(page)
    page.paste("".join(f"{v}\n" for v in values))
    page.wait_picture(len(values), 120)
    wait_for(lambda: page.state() == "waiting")
    caption = page.js(CAPTION)
    page.click("present")
    seen = wait_for(lambda: (s := page.js(SEEN))["outside"] == 0 and s["smallest"] >= smallest and s, 20) \
        or page.js(SEEN)
    page.still()
    hidden = [what for what in IN_SIGHT if not page.js(IN_VIEW, what)]
    check(page.js("return document.body.classList.contains('presenting')") and seen["count"] == len(values)
          and seen["outside"] == 0 and seen["smallest"] >= smallest and hidden == []
          and page.js(SIDEWAYS) <= 0 and seen["scrolled"] == [0, 0],
          f"{where}, presenting: all {len(values)} values whole in a frame of {seen['frame']}, the smallest "
          f"{seen['smallest']:.1f} px (at least {smallest}), {seen['outside']} outside; out of sight: {hidden}")
    page.shot(f"presenting-{where.replace(' ', '')}")
    return caption


def presenting(driver, base, downloads):
    """At 1024 x 768: 60 random values of -999..999, 1..30 in order and 7 values, each
    presented; Escape, the button and the key F; at 1920 x 1080, 100 random values of 1..999.
    Full screen is asked for where there is one, and leaving it ends presenting; the sizes
    are measured in the window, which headless browsers' full screens are not."""
    browser.resize(driver, (1024, 768))
    page = Page(driver, base + "index.html")
    if driver.engine == "chromium":
        page.keys("5\n")
        page.wait_picture(1)
        page.click("present")
        full = wait_for(lambda: page.js("return document.fullscreenElement === document.documentElement"), 10)
        page.js("document.exitFullscreen()")
        check(full and wait_for(lambda: page.js("return !document.body.classList.contains('presenting')"), 10),
              "Present asks for the full screen, and leaving the full screen ends presenting")
        browser.resize(driver, (1024, 768))
    # Measured in the window: the engines' headless full screens have a size of their own.
    no_full_screen = "document.documentElement.requestFullscreen = undefined"
    page.js(no_full_screen)
    cases = [([v % 1999 - 999 for v in lcg(60)], 12, "60 values"), (list(range(1, 31)), 11, "1..30"),
             ([50, 30, 70, 20, 40, 60, 80], 28, "7 values")]
    for values, smallest, name in cases:
        caption = presented(page, values, smallest, f"{name} at 1024 x 768")
        if name == "60 values":
            page.keys(Keys.ESCAPE)
        elif name == "1..30":
            page.click("present")
        else:  # the key, outside the text fields: from the Present button, which has the focus
            page.keys("f")
        back = wait_for(lambda: page.js("return !document.body.classList.contains('presenting')"), 10)
        in_view = wait_for(lambda: page.js(IN_VIEW, "line"), 10)
        focused = page.js("return document.activeElement.id")
        check(back and page.js(CAPTION) == caption and focused == "line" and in_view,
              f"{name}: {'Escape' if name == '60 values' else 'Present' if name == '1..30' else 'F'} goes "
              f"back (presenting no more: {back}) to the same step, {page.js(CAPTION)[:40]!r}…, the field "
              f"focused ({focused!r}) and in view ({in_view})")
    # Through the steps while presenting: the step shown is the one chosen.
    page.click("present")
    page.js("const step = document.getElementById('step-number'); step.value = '3';"
            "step.dispatchEvent(new Event('change', {bubbles: true}));")
    check(wait_for(lambda: page.js(CAPTION).startswith("After insertion 3 of 7")) and page.js(IN_VIEW, "picture-caption"),
          "a step chosen while presenting is shown, its caption in sight")
    page.keys(Keys.ESCAPE)
    browser.resize(driver, (1920, 1080))
    page = Page(driver, base + "index.html")
    page.js(no_full_screen)
    presented(page, [v % 999 + 1 for v in lcg(100)], 12, "100 values at 1920 x 1080")
    page.keys(Keys.ESCAPE)
