"""Typing, as a student first does: if this fails, keys typed into the page do not show the
same session a terminal shows, Backspace does not edit the line, Save output or Save input
saves other bytes than the native program's or those typed, End input, Ctrl-D, Stop or
Ctrl-C do not end the session, Start again does not give an empty tree, or the page asks
something of a server other than its own."""
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from .page import OPENING, Page, check, example_dialogue, native_output, requests_in, restart, saved, typed_transcript, wait_for


def typing(driver, base, downloads):
    """Typed key by key, edited, saved, ended each way, and started again."""
    # Read once the program runs: leaving the page while its module still comes would end
    # that fetch, which Firefox reports as an error in the console.
    page = Page(driver, base + "index.html")
    loaded = requests_in(driver)
    check(loaded and all(url.startswith(base) for url in loaded),
          f"loading asks only the page's own server: {sorted(set(loaded))}")
    check(page.driver.switch_to.active_element.get_attribute("id") == "line",
          "the keyboard goes straight into the text field on load")
    example_dialogue(page, "index")

    # Backspace edits the line before Enter sends it.
    page.keys("1", "9", Keys.BACKSPACE, "2", "\n")
    check(wait_for(lambda: page.transcript() == typed_transcript(["50\n", "abc\n", "70\n", "12\n"])),
          "Backspace edits the line: 19, Backspace, 2 sends 12")

    # Save output and Save input: the bytes a pipe gets, the bytes typed.
    typed = b"50\nabc\n70\n12\n"
    output = saved(page, "save-output", "quillmere-output.txt", downloads, size=len(native_output(typed)))
    check(output == native_output(typed), f"Save output: exactly the native program's bytes ({len(output or b'')})")
    input = saved(page, "save-input", "quillmere-input.txt", downloads, size=len(typed))
    check(input == typed, f"Save input: exactly the bytes typed ({input!r})")

    # Each way of ending, then Start again on a fresh, empty tree.
    endings = [
        ("End input", lambda: page.click("end-input"), "the input ended"),
        ("Ctrl-D", lambda: page.chord("d"), "the input ended"),
        ("Stop", lambda: page.click("stop"), "stopped"),
        ("Ctrl-C", lambda: page.chord("c"), "stopped"),
    ]
    for name, end, reason in endings:
        restart(page)
        page.driver.find_element(By.ID, "line").click()
        page.keys("7\n")
        check(wait_for(lambda: page.transcript() == typed_transcript(["7\n"])), f"{name}: 7 is typed first")
        end()
        status = wait_for(lambda: page.state() == "ended" and page.driver.find_element(By.ID, "status").text)
        check(status and reason in status and page.driver.find_element(By.ID, "start-again").is_displayed(),
              f"{name} ends the session and offers Start again ({status!r}, the page {page.state()})")
        if name == "Stop":
            page.shot("stopped")
    page.click("start-again")
    check(wait_for(lambda: page.transcript() == OPENING and page.nodes()["nodes"] == []),
          "Start again gives a fresh program with an empty tree")
    later = [url for url in requests_in(driver) if not url.startswith(base) and not url.startswith("blob:")]
    check(later == [], f"no request leaves the page: {later}")
