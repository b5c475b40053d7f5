"""Save output of long sessions: if this fails, a teacher's saved output of 3,000 random
values (652 MB), saved the moment the program waits, or of 1..250, is not byte for byte the
native program's, or a session past what the page saves (1 GiB) is not refused at once with
what to do instead."""
import hashlib
import os
import subprocess
import time

from selenium.webdriver.common.by import By

from .page import Page, check, finished, lcg, native_output, saved, wait_for, where


def saving(driver, base, downloads):
    """Save output of long sessions, each in a fresh page: every byte the native program
    writes, or, past the size the page saves, a message at once with what to do instead."""
    # The longest session a class is likely to paste, 652 MB, saved the moment the program
    # waits, in a browser just started: every byte, compared by digest.
    text = "".join(f"{v}\n" for v in lcg(3000))
    expected = subprocess.run([where.native], input=text.encode(), capture_output=True, timeout=120).stdout
    path = os.path.join(downloads, "quillmere-output.txt")
    page = Page(driver, base + "index.html")
    page.paste(text)
    check(wait_for(lambda: page.state() == "waiting", 240), "3,000 random values pasted: the program waits")
    page.click("save-output")
    wait_for(lambda: finished(downloads, "quillmere-output.txt", len(expected)), 240)
    size, digest = (os.path.getsize(path), file_digest(path)) if os.path.exists(path) else (0, None)
    status = page.driver.find_element(By.ID, "status").text
    check(digest == hashlib.sha256(expected).hexdigest(),
          f"3,000 random values: Save output at once is the native program's {len(expected):,} bytes "
          f"({size:,} saved; the page says {status!r})")
    del expected
    if os.path.exists(path):
        os.remove(path)

    page = Page(driver, base + "index.html")
    text = "".join(f"{v}\n" for v in range(1, 251))  # 26 MB of output
    page.paste(text)
    check(wait_for(lambda: page.state() == "waiting" and page.wait_picture(250, 1), 120),
          "1..250 pasted: the program waits with the whole tree drawn")
    expected = native_output(text.encode())
    got = saved(page, "save-output", "quillmere-output.txt", downloads, 120, len(expected))
    check(got == expected, f"1..250: Save output is the native program's {len(expected):,} bytes "
                           f"({len(got or b''):,} saved)")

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
    # The refusal is said instead of a download begun, in the same task: no file can follow.
    focused = page.js("return document.activeElement.id")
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
