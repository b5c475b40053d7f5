"""Headless Chromium and a local server for the page, as the browser tests and bench/page.py
use them: Debian's chromium and chromium-driver, driven by Debian's python3-selenium.

    with serve(web_dir) as base:             # http://127.0.0.1:PORT/ on web_dir
        driver = chromium(downloads=folder)  # a fresh browser with an empty profile
"""
import contextlib
import functools
import http.server
import os
import threading

CHROMIUM, CHROMEDRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"
INSTALL = "apt-get install chromium chromium-driver python3-selenium"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    webdriver = None


def available():
    return webdriver is not None and os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)


@contextlib.contextmanager
def serve(directory, handler=http.server.SimpleHTTPRequestHandler):
    """A static server on a free loopback port for as long as the block runs; handler, a
    SimpleHTTPRequestHandler of one's own, may serve some paths otherwise."""
    quiet = type("Quiet", (handler,), {"log_message": lambda *a: None})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(quiet, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def chromium(downloads=None, size=(1280, 800), phone=False, logs=False):
    """A headless Chromium of its own: at a laptop's window size, or as a phone of 390 x 844
    CSS pixels with touch; saving downloads into a folder; keeping the console and the
    network log when asked."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    # Without the background services it would try, and fail, to reach the network.
    flags = ["--headless=new", "--disable-dev-shm-usage", "--no-first-run", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             f"--window-size={size[0]},{size[1]}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium's sandbox does not run as root
    for flag in flags:
        options.add_argument(flag)
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 "
                         "(KHTML, like Gecko) Chrome/130.0 Mobile Safari/537.36"})
    if logs:
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver
