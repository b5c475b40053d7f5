"""The page as one file and as the release folder: if this fails, quillmere.html opened from
disk, in the light or the dark scheme, does not run the session, Save picture in the dark
scheme saves light values on white, the page from disk asks the network for something, or
the site in the release folder's zip, served or opened from disk, does not work."""
import os
import tempfile
import zipfile
from xml.etree import ElementTree

from . import engines as browser
from .page import Page, check, example_dialogue, requests_in, saved, where


def one_file(driver, base, downloads):
    """quillmere.html from disk, light and dark."""
    page = Page(driver, "file://" + os.path.join(os.path.abspath(where.web_dir), "quillmere.html"))
    example_dialogue(page, "one_file")
    # The same in the dark colour scheme, for a look at the screenshot.
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    check(page.js("return matchMedia('(prefers-color-scheme: dark)').matches && "
                  "getComputedStyle(document.documentElement).backgroundColor") == "rgb(22, 24, 27)",
          "the dark colour scheme applies")
    page.shot("one_file_dark")
    saved_svg = saved(page, "save-picture", "quillmere-tree.svg", downloads)
    root = ElementTree.fromstring(saved_svg)
    background = root.find("{http://www.w3.org/2000/svg}rect").get("fill")
    check(background == "#ffffff" and "fill: #1d1d1f" in saved_svg.decode(),
          f"in the dark scheme, Save picture still saves dark values on a white ground (ground {background})")
    outside = [url for url in requests_in(driver) if not url.startswith(("file:", "blob:"))]
    check(outside == [], f"the page from disk asks nothing from the network: {outside}")


def dist(driver, base, downloads):
    """The release folder as a teacher uses it: the site zip unzipped into an empty folder,
    served and its quillmere.html opened from disk, and quillmere.html opened from the
    folder itself. WEB_DIR is the folder."""
    with tempfile.TemporaryDirectory() as site:
        (archive,) = [name for name in os.listdir(where.web_dir) if name.startswith("quillmere-web-")]
        with zipfile.ZipFile(os.path.join(where.web_dir, archive)) as files:
            files.extractall(site)
        with browser.serve(site) as site_base:
            example_dialogue(Page(driver, site_base + "index.html"), "dist_site")
        # Whoever opens the unzipped folder's page from disk is told to open this one.
        example_dialogue(Page(driver, "file://" + os.path.join(site, "quillmere.html")), "dist_site_from_disk")
    example_dialogue(Page(driver, "file://" + os.path.join(os.path.abspath(where.web_dir), "quillmere.html")),
                     "dist_one_file")
