"""Debian's Firefox ESR, headless, driven over WebDriver BiDi (Firefox's own remote agent:
no geckodriver), behind the few calls of Selenium's WebDriver that the browser tests use,
so that one test runs in each engine.

    driver = Firefox(downloads=folder, size=(1280, 800))
    driver.get(url); driver.execute_script("return document.title")
    driver.find_element(By.ID, "line").click(); driver.switch_to.active_element.send_keys("5\\n")
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

try:
    import websocket  # Debian's python3-websocket
except ImportError:
    websocket = None

FIREFOX = shutil.which("firefox-esr") or "/usr/bin/firefox-esr"

# A profile that saves every download into the folder without asking, and reaches for
# nothing on the network.
PREFERENCES = {
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.start_downloads_in_tmp_dir": False,
    "browser.helperApps.neverAsk.saveToDisk": "text/plain,application/octet-stream,image/svg+xml",
    "browser.shell.checkDefaultBrowser": False,
    "app.update.disabledForTesting": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    # the clipboard written by script without a click first, so that a test can press Ctrl+V
    "dom.events.testing.asyncClipboard": True,
}

# WebDriver's key codes, as Selenium's Keys has them.
NAMED_KEYS = {"\n": "\ue007"}


def available():
    return websocket is not None and os.access(FIREFOX, os.X_OK)


class Error(Exception):
    pass


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _local(value):
    """A Python value as BiDi's LocalValue."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [_local(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[k, _local(v)] for k, v in value.items()]}
    raise TypeError(f"cannot send {value!r}")


def _python(remote):
    """A RemoteValue as Python, as Selenium returns a script's result."""
    kind, value = remote["type"], remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "-0": 0, "Infinity": float("inf"), "-Infinity": float("-inf")}.get(value, value)
    if kind in ("string", "boolean", "bigint"):
        return value
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [_python(v) for v in value or []]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else _python(k)): _python(v) for k, v in value or []}
    return remote  # a node, a window: as BiDi describes it


class Element:
    """The element a selector finds, or with None the focused one."""

    def __init__(self, driver, selector):
        self.driver, self.selector = driver, selector

    def _call(self, body, *args):
        return self.driver.execute_script(
            "const e = arguments[0] === null ? document.activeElement : document.querySelector(arguments[0]);"
            f" {body}", self.selector, *args)

    def is_displayed(self):
        return self._call("return e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible'")

    @property
    def text(self):
        return self._call("return e.innerText")

    def get_attribute(self, name):
        return self._call("return e.getAttribute(arguments[1])", name)

    def click(self):
        """A real click at the element's centre, as a person's pointer makes it."""
        x, y = self._call("e.scrollIntoView({block: 'nearest', inline: 'nearest'});"
                          "const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]")
        self.driver.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                              "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                                          {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def send_keys(self, *keys):
        """Keys typed into the element, focused first as Selenium's send_keys does; Selenium's
        Keys are the WebDriver codes that BiDi takes."""
        if self.selector is not None:
            self._call("e.focus()")
        self.driver.type_keys("".join(keys))


class _SwitchTo:
    def __init__(self, driver):
        self.driver = driver

    @property
    def active_element(self):
        # not ":focus", which a headless window that never had the focus matches nothing for
        return Element(self.driver, None)


class Firefox:
    name = "firefox"

    def __init__(self, downloads=None, size=(1280, 800)):
        self.profile = tempfile.mkdtemp(prefix="quillmere-firefox-")
        prefs = dict(PREFERENCES, **({"browser.download.dir": downloads} if downloads else {}))
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in prefs.items():
                f.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        port = _free_port()
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", self.profile, f"--remote-debugging-port={port}",
             f"--width={size[0]}", f"--height={size[1]}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        deadline = time.monotonic() + 60
        while True:
            try:
                self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=300,
                                                           suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.process.kill()
                    raise Error("Firefox's remote agent did not answer")
                time.sleep(0.2)
        self.next_id, self.logs = 0, []
        self.command("session.new", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self.command("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        self.set_window_size(*size)
        self.switch_to = _SwitchTo(self)

    def command(self, method, params):
        self.next_id += 1
        sent = self.next_id
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("type") == "event" or "method" in message and "id" not in message:
                if message.get("method") == "log.entryAdded":
                    self.logs.append(message["params"])
                continue
            if message.get("id") != sent:
                continue
            if message.get("type") == "error" or "error" in message:
                raise Error(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    def set_window_size(self, width, height):
        self.command("browsingContext.setViewport",
                     {"context": self.context, "viewport": {"width": width, "height": height}})

    def get(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def execute_script(self, script, *args):
        result = self.command("script.callFunction", {
            "functionDeclaration": f"function () {{ {script} }}", "awaitPromise": True,
            "arguments": [_local(a) for a in args], "target": {"context": self.context},
            "resultOwnership": "none", "serializationOptions": {"maxObjectDepth": 8}})
        if result["type"] == "exception":
            raise Error(result["exceptionDetails"]["text"])
        return _python(result["result"])

    def find_element(self, by, value):
        assert by == "id", by
        return Element(self, f"#{value}")

    def ids_named(self, name):
        """The ids of the elements that the accessibility tree names `name`."""
        found = self.command("browsingContext.locateNodes", {
            "context": self.context, "locator": {"type": "accessibility", "value": {"name": name}}})["nodes"]
        return [node["value"].get("attributes", {}).get("id") for node in found]

    def perform(self, actions):
        self.command("input.performActions", {"context": self.context, "actions": actions})

    def type_keys(self, text):
        keys = []
        for c in text:
            key = NAMED_KEYS.get(c, c)
            keys += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.perform([{"type": "key", "id": "keyboard", "actions": keys}])

    def chord(self, key):
        """Ctrl and a key."""
        control = "\ue009"
        self.perform([{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": control}, {"type": "keyDown", "value": key},
            {"type": "keyUp", "value": key}, {"type": "keyUp", "value": control}]}])

    def save_screenshot(self, path):
        data = self.command("browsingContext.captureScreenshot", {"context": self.context})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def get_log(self, kind):
        """The console's errors and uncaught exceptions, as Selenium's browser log has them."""
        entries = [{"level": "SEVERE", "message": e.get("text", "")} for e in self.logs if e.get("level") == "error"]
        self.logs = []
        return entries

    def quit(self):
        try:
            self.command("session.end", {})
        except Exception:
            pass
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
