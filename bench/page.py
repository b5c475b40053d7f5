#!/usr/bin/env python3
"""Times the page in headless Chromium on big pastes, beside the native program on the same
input: how long the page takes to finish the paste (the program done and its output shown),
the longest time a key press waits for its echo while the paste runs (and the longest task
on the page's thread, the worst such a wait could be), and the peak memory of the tab's
renderer process.

    bench/page.py [BUILD_DIR]       BUILD_DIR defaults to build; run `make web` first

Needs Debian's chromium, chromium-driver and python3-selenium (run it with /usr/bin/python3).
"""
import os
import subprocess
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
import browser  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
web_dir, native = os.path.join(build, "web"), os.path.join(build, "quillmere")


def numbers(n, mod):
    x, out = 12345, []
    for _ in range(n):
        x = (x * 48271) % 2147483647
        out.append(x % mod)
    return out


WORKLOADS = {
    "1..600 pasted": "".join(f"{i}\n" for i in range(1, 601)),
    "3,000 random values pasted": "".join(f"{v}\n" for v in numbers(3000, 1000000)),
}


def native_seconds(text):
    start = time.monotonic()
    subprocess.run([native], input=text.encode(), stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def renderer_memory_kib():
    """The largest memory of Chromium's renderer processes, in KiB: (resident, private). The
    private part, the pages no other process shares, is what Chromium's task manager calls
    the tab's memory footprint; the resident size also counts the browser's shared code."""
    largest = (0, 0)
    for pid in filter(str.isdigit, os.listdir("/proc")):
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


MEASURE = """
window.bench = {echo: [], done: null, longestTask: 0};
new PerformanceObserver((list) => {
    for (const task of list.getEntries())
        window.bench.longestTask = Math.max(window.bench.longestTask, task.duration);
}).observe({type: 'longtask'});
const line = document.getElementById('line');
line.addEventListener('keydown', (event) => {
    const pressed = event.timeStamp;
    requestAnimationFrame(() => window.bench.echo.push(performance.now() - pressed));
});
new MutationObserver(() => {
    if (document.body.dataset.state === 'waiting' && window.bench.done === null)
        window.bench.done = performance.now();
}).observe(document.body, {attributes: true});
const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
window.bench.start = performance.now();
line.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
"""


def paste(base, text):
    """One paste in a fresh browser, so that each peak is the paste's own."""
    driver = browser.chromium(size=(1400, 900))
    try:
        driver.get(base + "index.html")
        while driver.execute_script("return document.body.dataset.state") != "waiting":
            time.sleep(0.05)
        loaded = renderer_memory_kib()
        peak, sampling = [loaded], True

        def sample():
            while sampling:
                now = renderer_memory_kib()
                peak[0] = (max(peak[0][0], now[0]), max(peak[0][1], now[1]))
                time.sleep(0.05)

        sampler = threading.Thread(target=sample)
        sampler.start()
        driver.execute_script(MEASURE, text)
        field = driver.find_element("id", "line")
        while driver.execute_script("return window.bench.done") is None:
            field.send_keys("x")  # a key press while the paste runs
            time.sleep(0.1)
        sampling = False
        sampler.join()
        result = driver.execute_script("return window.bench")
    finally:
        driver.quit()
    return ((result["done"] - result["start"]) / 1000, max(result["echo"] or [0]), len(result["echo"]),
            result["longestTask"], loaded[1] / 1024, peak[0][1] / 1024, peak[0][0] / 1024)


def main():
    rows = []
    with browser.serve(web_dir) as base:
        for name, text in WORKLOADS.items():
            rows.append((name, *paste(base, text), native_seconds(text)))
    print(f"{'workload':28} {'page':>9} {'native':>9} {'longest echo':>13} {'keys':>5}"
          f" {'longest task':>13}   tab's private memory: {'at load':>8} {'peak':>7}   {'peak resident':>13}")
    for name, page, echo, keys, task, loaded, peak, resident, alone in rows:
        print(f"{name:28} {page:7.2f} s {alone:7.2f} s {echo:10.0f} ms {keys:5d} {task:10.0f} ms"
              f"                         {loaded:5.0f} MB {peak:4.0f} MB   {resident:10.0f} MB")


main()
