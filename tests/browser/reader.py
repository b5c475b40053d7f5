"""A screen reader's and a keyboard's page: if this fails, the answers are not spoken (or a
second refusal is not spoken again), the field is not named by its prompt, the tree as a
table is wrong, the focus cannot be seen, something moves when reduced motion is asked for,
or text and picture have too little contrast in the light or the dark scheme."""
import re

from selenium.webdriver.common.by import By

from .page import Page, accessible_name, check, wait_for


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
