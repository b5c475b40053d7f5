"""Hands on the picture in every engine: a mouse drag, Ctrl and the wheel, a pinch, as each
engine's driver can make them. Used by the picture group."""
from selenium.webdriver.remote.command import Command




def perform(driver, sources):
    """WebDriver's input actions, tick by tick across their sources, in any engine."""
    if driver.engine == "firefox":
        driver.perform(sources)
    else:
        driver.execute(Command.W3C_ACTIONS, {"actions": sources})


def pointer_drag(driver, start, end):
    """A mouse dragged from one point of the window to another, in a few moves, as WebDriver's
    actions make it in every engine."""
    moves = [{"type": "pointerMove", "duration": 50, "x": int(start[0] + (end[0] - start[0]) * k / 4),
              "y": int(start[1] + (end[1] - start[1]) * k / 4)} for k in range(1, 5)]
    perform(driver, [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "x": int(start[0]), "y": int(start[1])},
                                  {"type": "pointerDown", "button": 0}, *moves, {"type": "pointerUp", "button": 0}]}])


# WebKit's driver turns the wheel without Ctrl, and sends a touch as the mouse: there the
# events that Ctrl and the wheel, or two fingers, fire are made by hand, at the point.
AT_POINT = """
const [kind, x, y, fields] = arguments, target = document.elementFromPoint(x, y);
const Event = kind === 'wheel' ? WheelEvent : PointerEvent;
target.dispatchEvent(new Event(kind, {clientX: x, clientY: y, bubbles: true, cancelable: true, ...fields}));
"""


def control_wheel(driver, x, y, delta):
    """Ctrl held while the wheel turns over a point: in Chromium through its protocol, in
    Firefox as WebDriver's key and wheel sources, tick by tick."""
    if driver.engine == "chromium":
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y, "deltaX": 0,
                                                            "deltaY": delta, "modifiers": 2})
        return
    if driver.engine == "webkit":
        driver.execute_script(AT_POINT, "wheel", x, y, {"deltaY": delta, "ctrlKey": True})
        return
    control = "\ue009"
    perform(driver, [{"type": "key", "id": "keyboard", "actions": [
                          {"type": "keyDown", "value": control}, {"type": "pause"}, {"type": "keyUp", "value": control}]},
                     {"type": "wheel", "id": "wheel", "actions": [
                          {"type": "pause"}, {"type": "scroll", "x": int(x), "y": int(y), "deltaX": 0, "deltaY": delta,
                                              "origin": "viewport"}, {"type": "pause"}]}])


def pinch(driver, x, y, before, after):
    """Two fingers on either side of a point, from `before` apart to `after`."""
    if driver.engine == "chromium":
        for kind, apart in (("touchStart", before), ("touchMove", after)):
            driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
                {"x": x - apart / 2, "y": y, "id": 1}, {"x": x + apart / 2, "y": y, "id": 2}]})
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        return
    if driver.engine == "webkit":
        for kind, apart in (("pointerdown", before), ("pointermove", after), ("pointerup", after)):
            for finger in (1, 2):
                side = 1 if finger == 2 else -1
                driver.execute_script(AT_POINT, kind, x + side * apart / 2, y,
                                      {"pointerId": 10 + finger, "pointerType": "touch", "isPrimary": finger == 1})
        return
    finger = lambda side: {"type": "pointer", "id": f"finger{side}", "parameters": {"pointerType": "touch"}, "actions": [
        {"type": "pointerMove", "x": int(x + side * before / 2), "y": int(y)}, {"type": "pointerDown", "button": 0},
        {"type": "pointerMove", "duration": 100, "x": int(x + side * after / 2), "y": int(y)},
        {"type": "pointerUp", "button": 0}]}
    perform(driver, [finger(-1), finger(1)])
