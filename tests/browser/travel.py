"""Sessions that travel, by link and by file: if this fails, a link's #input= does not type
the same session on either page, Share's link is not offered or types another session, Open
input and a dropped file do not type the file's bytes as `quillmere < file` reads them, or a
file that cannot be typed is not refused with a reason."""
import os
import tempfile
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import texts
from .page import OPENING, Page, check, native_output, page_transcript, pasted_transcript, restart, saved, typed_transcript, wait_for, where


def travel(driver, base, downloads):
    """Sessions by link and by file: #input= on both pages, Share's link, Open input, a
    dropped file, and files refused."""
    lines = ["50\n", "abc\n", " 70\n", "30\n"]
    link = "#input=" + urllib.parse.quote("".join(lines))
    for name, url in [("index.html", base + "index.html" + link),
                      ("quillmere.html from disk", "file://" + os.path.abspath(os.path.join(where.web_dir, "quillmere.html")) + link)]:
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
          and page.js("return document.getElementById('share-said').getAttribute('role')") == "status"
          and page.driver.find_element(By.ID, "status").text != said,
          f"Share shows the link and copies it, saying so once, in its panel, which a screen reader "
          f"hears as a status: {shared[:60]}…, {said!r}")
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
        page = Page(driver, base + "index.html")
        root = driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
        expected = native_output(data)
        prompts, retries = expected.count(b"Enter an integer value: "), expected.count(b"try again: ")
        node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#open-file"})["nodeId"]
        driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [write(name, data)], "nodeId": node})
        wait_for(lambda: page.state() == "waiting" and page.transcript().count("Enter an integer value: ") == prompts
                 and page.transcript().count("try again: ") == retries)
        got = saved(page, "save-output", "quillmere-output.txt", downloads)
        check(got == expected, f"Open input of {data!r}: Save output is the native program's {len(expected)} bytes")
        if not data.endswith(b"\n"):
            continue  # a link leaves what follows the last line end in the field
        # Share's link of that session types the very same bytes, not another session.
        page.click("share")
        shared = wait_for(lambda: page.js("return document.getElementById('share-link').value"))
        driver.get("about:blank")
        driver.get(shared)
        page = Page(driver, None)
        wait_for(lambda: page.state() == "waiting" and page.transcript().count("Enter an integer value: ") == prompts)
        got = (saved(page, "save-input", "quillmere-input.txt", downloads),
               saved(page, "save-output", "quillmere-output.txt", downloads))
        check(got == (data, expected), f"Share's link of that session types {data!r} again: {got[0]!r}")
