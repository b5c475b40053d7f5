"""The page printed, as Chromium prints it to PDF on A4 and on Letter, landscape: if this
fails, a print takes more than one page, shows a button, or leaves out the picture's
values, its caption, the figures or the listing of the step shown."""
import base64
import os
import shutil
import subprocess
import tempfile

from .page import Page, check, lcg, restart, wait_for, where

# Paper sizes in inches, landscape: what a teacher's printer takes.
PAPERS = {"A4": (11.69, 8.27), "Letter": (11, 8.5)}
# What is pressed or typed on the page: none of it is printed.
CONTROLS = ["End input", "Save output", "Share", "Predict", "Next comparison", "Fit", "Actual size",
            "Save picture", "Reading the drawing", "New exercise", "Enter an integer value"]


def printed(driver, paper, folder):
    """The page printed to PDF: its page count, and its text as pdftotext lays it out."""
    width, height = PAPERS[paper]
    pdf = driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": width, "paperHeight": height,
                                                     "printBackground": True})["data"]
    path = os.path.join(folder, f"{paper}.pdf")
    with open(path, "wb") as f:
        f.write(base64.b64decode(pdf))
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True, timeout=60).stdout
    pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True,
                          timeout=60).stdout
    return pages, text


def printing(driver, base, downloads):
    """The example tree at its last step and at an earlier one, and a lesson's 60 values,
    each printed on A4 and Letter."""
    if not check(shutil.which("pdftotext") and shutil.which("pdfinfo"),
                 "pdftotext and pdfinfo are here (apt-get install poppler-utils)"):
        return
    folder = tempfile.mkdtemp()
    page = Page(driver, base + "index.html")
    page.keys("50\n30\n70\n20\n40\n60\n80\n50\n")
    page.wait_picture(8)
    caption = lambda: page.js("return document.getElementById('picture-caption').textContent")  # noqa: E731
    cases = [("the last step", "20, 30, 40, 50, 50, 60, 70, 80,", ["20", "30", "40", "50", "60", "70", "80"])]
    for name, listing, values in cases:
        for paper in PAPERS:
            pages, text = printed(driver, paper, folder)
            words = " ".join(text.split())
            shown = [control for control in CONTROLS if control in words]
            check(pages == 1 and listing in words and " ".join(caption().split()) in words
                  and "Values: 8" in words and "Levels: 4" in words
                  and all(f" {v} " in f" {words} " for v in values) and shown == [],
                  f"{name} on {paper}: one page ({pages}) with the listing, the caption, the figures and "
                  f"every value, no control ({shown}): {words[:160]!r}…")
    # An earlier step prints as shown.
    page.js("const step = document.getElementById('step-number'); step.value = '3';"
            "step.dispatchEvent(new Event('change', {bubbles: true}));")
    wait_for(lambda: caption().startswith("After insertion 3 of 8"))
    for paper in PAPERS:
        pages, text = printed(driver, paper, folder)
        words = " ".join(text.split())
        check(pages == 1 and "The listing: 30, 50, 70," in words and "After insertion 3 of 8" in words
              and "Values: 3" in words and " 20 " not in f" {words} ",
              f"step 3 of 8 on {paper}: one page of that step's tree, listing and figures: {words[:160]!r}…")
    # A lesson's 60 values of -999..999 still fit one page, every value in the picture (the
    # text above the listing, which holds them all too).
    restart(page)
    values = [str(v % 1999 - 999) for v in lcg(60)]
    page.paste("".join(f"{v}\n" for v in values))
    page.wait_picture(60, 120)
    for paper in PAPERS:
        pages, text = printed(driver, paper, folder)
        pictured = f" {' '.join(text.split('The listing:')[0].split())} "
        missing = sorted({v for v in values if f" {v} " not in pictured}, key=int)
        check(pages == 1 and "Values: 60" in pictured and missing == [],
              f"60 values on {paper}: one page ({pages}), every value in the picture (missing: {missing})")
    if where.shots:  # the last print, as an image, to look at
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-singlefile", os.path.join(folder, "Letter.pdf"),
                        os.path.join(where.shots, "printed-letter")], check=True, timeout=60)
    shutil.rmtree(folder)
