"""A page zoomed to 200% on a 1920 x 1080 projector and a 1280 x 800 laptop: if this fails,
the transcript, the field, or the picture (or the button to it) leave the window as the
session goes on, or the page scrolls sideways."""
from . import engines as browser
from .page import IN_VIEW, Page, SIDEWAYS, check, lcg, wait_for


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
        page.wait_picture(30, 180)
        wait_for(lambda: page.state() == "waiting")
        where = f"at 200% of {size[0] * 2} x {size[1] * 2}"

        # The page scrolls the field back into the window in a frame after the output, which
        # a loaded machine can run late.
        def in_view():
            seen = {what: page.js(IN_VIEW, what) for what in ("line", "screen", "picture-frame", "show-picture")}
            return seen, seen["line"] and seen["screen"] and (seen["picture-frame"] or seen["show-picture"])
        wait_for(lambda: in_view()[1], seconds=30)
        seen, shown = in_view()
        check(shown and page.js(SIDEWAYS) <= 0,
              f"{where}: the field, the transcript and the picture or its button are in view, "
              f"nothing sideways ({page.js(SIDEWAYS)} px; in view: {[w for w in seen if seen[w]]}; {page.js(WHERE)})")
        page.shot(f"zoomed-{size[0] * 2}")
