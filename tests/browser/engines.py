"""The three engines and a local server for the page, as the browser tests and bench/page.py
use them: Debian's chromium and chromium-driver, and WebKitGTK's MiniBrowser with
webkit2gtk-driver under Xvfb, both driven by Debian's python3-selenium; Debian's
firefox-esr over WebDriver BiDi (firefox.py).

    with serve(web_dir) as base:             # http://127.0.0.1:PORT/ on web_dir
        driver = chromium(downloads=folder)  # a fresh browser with an empty profile
        driver = engine("webkit", downloads=folder)
"""
import contextlib
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time

from . import firefox

CHROMIUM, CHROMEDRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"
INSTALL = "apt-get install chromium chromium-driver python3-selenium"
WEBKIT, WEBKIT_DRIVER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/bin/WebKitWebDriver"
ENGINES = {"chromium": INSTALL, "firefox": "apt-get install firefox-esr python3-websocket",
           "webkit": "apt-get install webkit2gtk-driver xvfb python3-selenium"}

try:
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
except ImportError:
    webdriver = None


def available(name="chromium"):
    if name == "firefox":
        return firefox.available()
    if webdriver is None:
        return False
    if name == "webkit":
        return os.access(WEBKIT, os.X_OK) and os.access(WEBKIT_DRIVER, os.X_OK) and shutil.which("Xvfb")
    return os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)


def engine(name, downloads=None, size=(1280, 800), phone=False, logs=False):
    """A fresh browser of the engine named, with its `engine` attribute saying which."""
    if name == "firefox":
        driver = firefox.Firefox(downloads=downloads, size=size)
    elif name == "webkit":
        driver = webkit(downloads=downloads, size=size)
    else:
        driver = chromium(downloads=downloads, size=size, phone=phone, logs=logs)
    driver.engine = name
    return driver


def resize(driver, size):
    """The page's size in CSS pixels, in any engine."""
    if driver.engine == "firefox":
        driver.set_window_size(*size)  # which sizes the page itself
    else:
        fit_window(driver, size)


def resize_for_next(driver, size):
    """The page's size for the next page opened: the last one is put away first. WebKitGTK's
    web process has crashed laying out a phone-sized picture of fifty places again as the
    window grew to a laptop's."""
    driver.get("about:blank")
    resize(driver, size)


def fit_window(driver, size):
    """Sizes the window until the page in it has `size` CSS pixels: the window holds the
    browser's own bars too. A window may refuse a size (WebKit's has a least width), so
    this gives up quietly after a few tries."""
    def inner():
        return driver.execute_script("return [innerWidth, innerHeight]")
    for _ in range(3):
        page = inner()
        if page == list(size):
            return
        outer = driver.get_window_size()
        driver.set_window_size(outer["width"] + size[0] - page[0], outer["height"] + size[1] - page[1])
        # WebKit's page takes its new size a moment later: measuring again before then
        # would take the bars' difference off twice.
        deadline = time.monotonic() + 3
        while inner() == page and time.monotonic() < deadline:
            time.sleep(0.02)


def webkit(downloads=None, size=(1280, 800)):
    """WebKitGTK's MiniBrowser on an X server of its own, its page `size` CSS pixels; it
    saves downloads into the folder (its home's download folder)."""
    display = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "2000x1400x24", "-nolisten", "tcp"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    number = display.stdout.readline().decode().strip()
    home = tempfile.mkdtemp(prefix="quillmere-webkit-")
    # The browser's toolbar, its address field and buttons at their least, lets the window be
    # as narrow as a phone: without it the page is never under 447 px wide.
    os.makedirs(os.path.join(home, ".config", "gtk-3.0"))
    with open(os.path.join(home, ".config", "gtk-3.0", "gtk.css"), "w") as f:
        f.write("button, entry { padding: 0; margin: 0; min-width: 0; }\n")
    if downloads:
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
            f.write(f'XDG_DOWNLOAD_DIR="{downloads}"\n')
    before = {key: os.environ.get(key) for key in ("DISPLAY", "HOME")}
    os.environ.update(DISPLAY=f":{number}", HOME=home)  # the driver starts the browser with ours
    try:
        options = webdriver.WebKitGTKOptions()
        options.binary_location = WEBKIT
        options.add_argument("--automation")
        driver = webdriver.WebKitGTK(executable_path=WEBKIT_DRIVER, options=options)
    finally:
        for key, value in before.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
    fit_window(driver, size)
    quit = driver.quit

    def quit_all():
        try:
            quit()
        finally:
            display.terminate()
            shutil.rmtree(home, ignore_errors=True)
    driver.quit = quit_all
    return driver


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


def chromium(downloads=None, size=(1280, 800), phone=False, logs=False, wait_for_load=True):
    """A headless Chromium of its own: at a laptop's window size, or as a phone of 390 x 844
    CSS pixels with touch; saving downloads into a folder; keeping the console and the
    network log when asked; with wait_for_load false, going on as soon as a page is asked for."""
    options = webdriver.ChromeOptions()
    if not wait_for_load:
        options.page_load_strategy = "none"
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
    # Selenium picks a free port for the driver, which a test starting beside this one can
    # take first: the driver then exits at once ("IPv4 port not available"), and another try gets
    # another port.
    for attempt in range(3):
        try:
            driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
            break
        except WebDriverException as error:
            if "unexpectedly exited" not in str(error) or attempt == 2:
                raise
    if not phone:
        fit_window(driver, size)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver
