"""The yardsticks of accessibility: if this fails, axe-core finds a violation on either page
(at load, mid-session, ended, light and dark, on a desktop and a phone), or Lighthouse's
accessibility or best practices score less than full marks."""
import json
import os
import subprocess

from . import engines as browser
from .page import Page, check, wait_for


def page_check(*path):
    """A file of the yardsticks that npm installed (tests/npm_tools.sh)."""
    return os.path.join(os.environ["QUILLMERE_PAGE_CHECKS"], *path)


AXE_RUN = """
const done = arguments[arguments.length - 1];
axe.run(document).then((result) => done(result.violations.map((violation) =>
    `${violation.id} (${violation.impact}): ` +
    violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', '))));
"""


def axe(driver, base, downloads, name="desktop"):
    """axe-core's every rule, on both pages, at load, mid-session and ended, light and dark."""
    with open(page_check("axe-core", "axe.min.js")) as f:
        script = f.read()
    for file in ("index.html", "quillmere.html"):
        page = Page(driver, base + file)
        page.js(script)
        states = [("at load", lambda: None),
                  ("mid-session", lambda: page.keys("50\n30\nabc\n70\n") or page.wait_picture(3)),
                  ("ended", lambda: page.click("stop") or wait_for(lambda: page.state() == "ended"))]
        for state, reach in states:
            reach()
            for scheme in ("light", "dark"):
                driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                       {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
                violations = driver.execute_async_script(AXE_RUN)
                check(violations == [], f"{name}, {file} {state}, {scheme}: axe finds nothing: {violations}")
            if file == "index.html":
                page.shot(f"axe-{name}-{state.replace(' ', '-')}-dark")


def axe_phone(driver, base, downloads):
    axe(driver, base, downloads, "phone")


def lighthouse(driver, base, downloads):
    """Lighthouse's accessibility and best practices on the served page."""
    report = os.path.join(downloads, "lighthouse.json")
    flags = "--headless=new" + (" --no-sandbox" if os.geteuid() == 0 else "")
    subprocess.run([os.environ.get("QUILLMERE_NODE", "node"), page_check("lighthouse", "cli", "index.js"),
                    base + "index.html", "--only-categories=accessibility,best-practices", "--output=json",
                    f"--output-path={report}", f"--chrome-path={browser.CHROMIUM}", f"--chrome-flags={flags}",
                    "--quiet"], check=True, timeout=240)
    with open(report) as f:
        result = json.load(f)
    for category in ("accessibility", "best-practices"):
        score = result["categories"][category]["score"]
        failing = [id for id in (ref["id"] for ref in result["categories"][category]["auditRefs"])
                   if result["audits"][id].get("score") not in (None, 1)]
        check(score == 1, f"Lighthouse {category}: {round(score * 100)} of 100, failing: {failing}")
