"""The page before and without its module: if this fails, keys typed while the module comes
are lost, a missing module is not explained, index.html from disk does not say what to do,
Start again at any moment breaks the session, a session too long for a link is offered as a
link, or a long paste does not show how far it is, or says its answer more than once."""
import http.server
import os
import re
import threading
import time

from selenium.webdriver.common.by import By

from . import engines as browser
import texts
from .page import OPENING, Page, check, lcg, native_output, pasted_transcript, restart, saved, typed_transcript, visible, wait_for, where


def late_server(directory, seconds=3):
    """The page's folder served three times more: under /late/ with the module sent seconds
    late, under /missing/ without it, and under /held/ with its scripts held back until
    `scripts.set()`."""
    scripts = threading.Event()

    class Late(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            kind, _, rest = self.path.lstrip("/").partition("/")
            if rest == "quillmere.wasm" and kind == "missing":
                return self.send_error(404)
            if rest == "quillmere.wasm" and kind == "late":
                time.sleep(seconds)
            if rest == "page.js" and kind == "held":
                scripts.wait(120)
            self.path = "/" + rest
            super().do_GET()

    served = browser.serve(directory, Late)
    served.scripts = scripts
    return served


def loading(driver, base, downloads):
    """The page before and without its module: keys typed while it comes are kept, a module
    that cannot be had is explained, index.html from disk says what to do. Start again at
    any moment, a session too long for a link, and a long paste's progress."""
    served = late_server(where.web_dir)
    with served as server:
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

        # Lines typed before the page's scripts come are kept in the field, and are the
        # session's first input once they run; meanwhile the notice does not say the page
        # was opened from disk. A driver that waits for no page to load types them.
        early = browser.chromium(wait_for_load=False)
        try:
            early.get(server + "held/index.html")
            wait_for(lambda: early.execute_script("return document.getElementById('line') !== null"))
            early.find_element(By.ID, "line").send_keys("5\n6\n")
            notice = wait_for(lambda: visible(early, "not-started") and " ".join(early.execute_script(
                "return document.getElementById('not-started').textContent").split()))
            served.scripts.set()
            check(notice and "may still be coming" in notice and
                  wait_for(lambda: early.execute_script("return window.quillmere?.transcript()")
                           == "5\n6\n" + native_output(b"5\n6\n").decode(), 30),
                  f"lines typed before the scripts come are the session's input once they run: "
                  f"{early.execute_script('return window.quillmere?.transcript()')!r}, while the page said {notice!r}")
        finally:
            served.scripts.set()
            early.quit()

        driver.get(server + "missing/index.html")
        status = wait_for(lambda: "could not run" in page.driver.find_element(By.ID, "status").text
                          and page.driver.find_element(By.ID, "status").text)
        check(status and "quillmere.html" in status and page.state() == "ended" and visible(driver, "status"),
              f"without its module the page says so, and what to do: {status!r}")
        missing = [entry["message"] for entry in driver.get_log("browser")]
        check(all("quillmere.wasm" in message for message in missing), f"the console has only that: {missing}")

    driver.get("file://" + os.path.abspath(os.path.join(where.web_dir, "index.html")))
    # Its module scripts have run, or failed to load, by the time the document is complete;
    # the notice shows only after a moment, so that a page that does start never flashes it.
    wait_for(lambda: driver.execute_script("return document.readyState") == "complete")
    notice = driver.execute_script("return document.getElementById('not-started')?.textContent ?? ''")
    check(wait_for(lambda: visible(driver, "not-started"), 10) and "quillmere.html" in notice and "http.server" in notice,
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
    # Said once: by the time the next value's answer is said, no second one has come between.
    page.keys("-1\n")
    wait_for(lambda: page.js("return document.getElementById('answer').textContent").startswith("Inserted -1"))
    spoken = page.js("return window.spoken")
    check(page.js("return document.getElementById('progress-box').hidden") and spoken == 2,
          f"once it waits, the progress goes and the answer is spoken once ({spoken} answers said, "
          "counting the next value's)")
