"""Pasting: if this fails, several numbers on a line, pasted lines, a paste into the middle of
what is typed, old files' lone carriage returns, a line of a million digits or a sorted run
of 100 give another transcript than a terminal's, or a picture without all its values."""
from selenium.webdriver.common.keys import Keys

from .page import FIELD_VALUE, Page, check, native_output, pasted_transcript, restart, typed_transcript, wait_for


def pasting(driver, base, downloads):
    """Several numbers on a line, pasted lines, a very long line and a sorted run."""
    page = Page(driver, base + "index.html")
    page.keys("5 3 8\n")
    check(wait_for(lambda: page.transcript() == typed_transcript(["5 3 8\n"])),
          "several numbers on one line are taken one after another")
    page.paste("9\n1\nx\n4\n")
    shown = typed_transcript(["5 3 8\n"])
    expected = shown + "9\n1\nx\n4\n" + native_output(b"5 3 8\n9\n1\nx\n4\n").decode()[len(native_output(b"5 3 8\n")):]
    check(wait_for(lambda: page.transcript() == expected),
          "pasted lines are echoed at once and read in order, as a terminal does")
    check(page.wait_picture(6) is not False, "the picture then holds all six values")

    # Ctrl+V with the caret inside what is typed: the lines go in where the caret was, and
    # what follows the last line end stays in the field.
    restart(page)
    page.keys("12", Keys.LEFT)
    page.control_v("3\n4\n5")
    check(wait_for(lambda: page.transcript() == pasted_transcript("13\n4\n")) and
          page.js(FIELD_VALUE) == "52",
          "Ctrl+V of lines between typed 1 and 2 sends 13 and 4, and leaves 52 in the field "
          f"({page.js(FIELD_VALUE)!r})")

    # Old files end their lines with a lone carriage return; a terminal takes it as a line end.
    restart(page)
    page.paste("50\r30\r\n70\r")
    check(wait_for(lambda: page.transcript() == pasted_transcript("50\n30\n70\n")),
          "a lone carriage return in pasted text ends a line, as CR LF does")
    # The same by Ctrl+V, from a file with no line feed at all.
    restart(page)
    page.control_v("50\r30\r70\r")
    check(wait_for(lambda: page.transcript() == pasted_transcript("50\n30\n70\n")),
          f"Ctrl+V of lines ended by lone carriage returns sends each at once ({page.transcript()[-40:]!r})")

    # A line of a million digits: refused whole, in bounded memory, and the 5 after it read.
    restart(page)
    digits = "7" * 1000000 + "\n5\n"
    page.paste(digits)
    expected = pasted_transcript(digits)
    check(wait_for(lambda: page.state() == "waiting" and page.transcript() == expected, 60),
          "a pasted line of a million digits is refused, and the 5 after it inserted")

    # A sorted run of 100, pasted.
    restart(page)
    run = "".join(f"{i}\n" for i in range(1, 101))
    page.paste(run)
    output = native_output(run.encode()).decode()
    last_drawing = output[output.rindex("Printing Tree"):]
    check(wait_for(lambda: page.state() == "waiting" and page.transcript().endswith(last_drawing), 60),
          "a sorted run of 100 ends with the right last drawing")
    picture = page.wait_picture(100)
    check(picture and picture["newest"] == ["100"], "its picture has 100 nodes, 100 the newest")
    page.shot("sorted_100")
