"""Runs one group of the browser tests in a browser of its own, so that CTest can run the
groups side by side: index.html from a local server, quillmere.html straight from disk.

    python3 -m browser GROUP WEB_DIR NATIVE_PROGRAM SCREENSHOT_DIR [--engine=NAME] [--required]

GROUP is one of GROUPS below; for `dist`, WEB_DIR is the release folder. NAME is chromium
(the default), firefox or webkit. Without that browser, its driver or Selenium the group is
skipped (status 77), unless --required.
"""
import importlib
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from . import engines  # noqa: E402

# Each group, and the module that holds it.
GROUPS = {"loading": "loading", "typing": "typing", "pasting": "pasting", "one_file": "files", "dist": "files",
          "screen": "screen", "screen_phone": "screen", "reader": "reader", "picture": "picture",
          "axe": "yardsticks", "axe_phone": "yardsticks", "lighthouse": "yardsticks", "layout_phone": "phone",
          "travel": "travel", "saving": "saving", "classroom": "classroom", "zoomed": "zoomed",
          "predicting": "predicting", "printing": "printing",
          "presenting": "presenting", "checking": "checking"}


def main():
    group, web_dir, native, shots = sys.argv[1:5]
    options = sys.argv[5:]
    engine = next((a.split("=", 1)[1] for a in options if a.startswith("--engine=")), "chromium")
    if not engines.available(engine):
        print(f"no {engine}: {engines.ENGINES[engine]}")
        return 1 if "--required" in options else 77
    from . import page  # Selenium's, once it is known to be there

    page.where.web_dir, page.where.native, page.where.shots = web_dir, native, shots
    run = getattr(importlib.import_module(f".{GROUPS[group]}", __package__), group)
    os.makedirs(shots, exist_ok=True)
    downloads = tempfile.mkdtemp()
    with engines.serve(web_dir) as base:
        driver = engines.engine(engine, downloads=downloads, logs=True, phone=group.endswith("_phone"))
        try:
            run(driver, base, downloads)
            if engine != "webkit":  # whose driver keeps no console
                errors = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
                page.check(errors == [], f"no errors in the browser's console: {errors}")
        finally:
            driver.quit()
    failed = len(page.failures)
    print(f"browser {group} in {engine}: " + (f"{failed} checks failed" if failed else "every check passed"))
    return 1 if failed else 0


sys.exit(main())
