"""What the page's benchmarks share: the random values of their workloads, a page made
ready for a paste, a real Ctrl+V, and the memory of Chromium's renderer.
"""
import os
import time

# A real Ctrl+V: the browser reads its clipboard and inserts the text into the field, then
# sends the paste's input event, as when a person pastes.
CONTROL_V = [{"type": "rawKeyDown", "modifiers": 2, "key": "v", "code": "KeyV", "windowsVirtualKeyCode": 86,
              "commands": ["paste"]},
             {"type": "keyUp", "modifiers": 2, "key": "v", "code": "KeyV", "windowsVirtualKeyCode": 86}]


def ready_to_paste(driver, base, page, text):
    """The page open, its program waiting, text on the browser's clipboard and the field
    focused, for Ctrl+V."""
    driver.get(base + page)
    while driver.execute_script("return document.body.dataset.state") != "waiting":
        time.sleep(0.05)
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": base.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    driver.execute_script("document.getElementById('line').focus();"
                          "return navigator.clipboard.writeText(arguments[0])", text)


def numbers(n, mod):
    x, out = 12345, []
    for _ in range(n):
        x = (x * 48271) % 2147483647
        out.append(x % mod)
    return out


def descends_from(pid, ancestor):
    """Whether process pid was started, at any remove, by process ancestor."""
    while pid > 1:
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
        if pid == ancestor:
            return True
    return False


def renderer_memory_kib(browser_root=None):
    """The largest memory of Chromium's renderer processes, in KiB: (resident, private); with
    browser_root, a process id, only those of the browser it started (its driver, say), so
    that no other browser on the machine counts. The private part, the pages no other
    process shares, is what Chromium's task manager calls the tab's memory footprint; the
    resident size also counts the browser's shared code."""
    largest = (0, 0)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if browser_root is not None and not descends_from(int(pid), browser_root):
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            fields = {}
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    name, _, rest = line.partition(":")
                    if rest.strip().endswith("kB"):
                        fields[name] = int(rest.split()[0])
            memory = (fields["Rss"], fields["Private_Clean"] + fields["Private_Dirty"] + fields.get("Swap", 0))
            largest = max(largest, memory, key=lambda m: m[1])
        except (OSError, KeyError):
            pass
    return largest
