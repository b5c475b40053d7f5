"""Check my program: if this fails, a student who pastes or opens their program's output for
the session's input is not told, in quillmere-check's words, where it first differs from this
program's, with the two lines side by side on screen; or is not told that it is the same."""
import os
import tempfile

from selenium.webdriver.common.by import By

from .page import Page, check, native_output, wait_for

TYPED = "50\n30\n70\n"


def choose_file(page, path):
    """A file chosen in Open its output: sent to the chooser by the driver where it can;
    Firefox's driver here cannot, so there the file is handed over as a drop hands it."""
    if page.driver.engine != "firefox":
        chooser = page.driver.find_element(By.ID, "check-file")
        page.js("arguments[0].hidden = false", chooser)
        chooser.send_keys(path)
        return
    with open(path, "rb") as f:
        data = list(f.read())
    page.js("const chooser = document.getElementById('check-file'), files = new DataTransfer();"
            "files.items.add(new File([new Uint8Array(arguments[0])], arguments[1]));"
            "chooser.files = files.files; chooser.dispatchEvent(new Event('change'));",
            data, os.path.basename(path))


def verdict_on_screen(page, before):
    """The verdict once it is new, and whether it is in sight where it stands."""
    said = wait_for(lambda: page.js(
        "const v = document.getElementById('check-verdict'); return v && v.textContent !== arguments[0] &&"
        " v.textContent", before), 30)
    seen = page.js(
        "const v = document.getElementById('check-verdict'), r = v.getBoundingClientRect();"
        "const at = document.elementFromPoint(r.left + Math.min(r.width, 40) / 2, r.top + r.height / 2);"
        "return r.top >= 0 && r.bottom <= innerHeight && v.contains(at)")
    return said, seen


def checking(driver, base, downloads):
    page = Page(driver, base + "index.html")
    page.paste(TYPED)
    check(wait_for(lambda: page.state() == "waiting" and page.wait_picture(3, 1), 30), "50, 30, 70 typed")
    expected = native_output(TYPED.encode()).decode()
    page.js("document.getElementById('check').open = true")

    # A program whose root has the mark of a right child only, pasted.
    wrong = expected.replace("<50<", "<50.")
    line = expected.split("\n").index("<50<") + 1
    page.paste(wrong, "check-pasted")
    page.click("check-run")
    said, seen = verdict_on_screen(page, "")
    check(said == f"The pasted output differs at line {line}, column 4: the drawing line of 50 (depth 0, the root): "
                  'the mark "." (a right child only) where "<" (both children) is due.',
          f"a wrong mark pasted: the verdict names the line, the column and the mark due: {said!r}")
    check(seen, "the verdict is in sight")
    cells = page.js("return [...document.querySelectorAll('#check-lines td')].map((c) => c.textContent)")
    check(cells == ["column 4", "<50<↵", "<50.↵"], f"the two lines stand side by side: {cells}")
    marked = page.js("return [...document.querySelectorAll('#check-lines mark')].map((m) => m.textContent)")
    check(marked == ["<", "."], f"the differing character is marked in each: {marked}")
    page.shot("checking")

    # The right output, from a file, with its last line's missing line end and all.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "my-output.txt")
        with open(path, "w", newline="") as f:
            f.write(expected)
        choose_file(page, path)
        said, seen = verdict_on_screen(page, said)
    check(said == f"The same bytes: the output in my-output.txt is what this program wrote, all {len(expected):,} of them.",
          f"the right output opened: the same bytes: {said!r}")

    # Windows line ends, from a file: the carriage return a paste would lose is told.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "crlf.txt")
        with open(path, "w", newline="") as f:
            f.write(expected.replace("\n", "\r\n"))
        choose_file(page, path)
        said, seen = verdict_on_screen(page, said)
    check(said.startswith("The output in crlf.txt differs at line 1, column 21: the banner: ") and "carriage return" in said,
          f"CR LF line ends opened: the banner's line is told to end in a carriage return: {said!r}")
