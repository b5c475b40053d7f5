// Present: the picture for the whole room. The tree's part of the page fills the window, and
// the screen where the browser allows, with its Step controls, comparison and prediction
// controls, figures and caption; the button, its key (F outside the text fields) or Escape
// go back, to the same step, with the same field focused.
export class Presenting {
  // The button; the picture (picture.js), which presents the whole tree, as Fit shows it,
  // and goes back to its view after; and the transcript's screen, which is put away
  // meanwhile and comes back scrolled as it was.
  constructor(button, picture, screen) {
    Object.assign(this, { button, picture, screen });
    this.focused = null; // what had the focus before, the button aside (a click focuses it)
    this.size = null; // and the picture's view
    this.scrolled = [0, 0, 0, 0]; // and the window's scroll and the screen's
    document.addEventListener("focusin", ({ target }) => this.remember(target));
    // Before a press moves the focus to the button (where focus events come late or not
    // at all, in a window without the system's focus, say).
    button.addEventListener("pointerdown", () => this.remember(document.activeElement));
    button.addEventListener("click", () => this.switch(!this.on));
    document.addEventListener("keydown", (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key === "Escape" && this.on) {
        event.preventDefault();
        this.switch(false);
      } else if ((event.key === "f" || event.key === "F") && !inTextField(event.target)) {
        event.preventDefault();
        this.switch(!this.on);
      }
    });
    // The browser's own way out of full screen (its Escape) ends presenting too.
    document.addEventListener("fullscreenchange", () => {
      if (!document.fullscreenElement && this.on) this.switch(false);
    });
  }

  // What has the focus, to go back to: not the button, nor the page itself.
  remember(element) {
    if (!this.on && element && element !== this.button && element !== document.body)
      this.focused = element;
  }

  get on() {
    return document.body.classList.contains("presenting");
  }

  switch(on) {
    if (on === this.on) return;
    if (on) {
      this.remember(document.activeElement);
      this.size = this.picture.size;
      this.scrolled = [
        window.scrollX,
        window.scrollY,
        this.screen.scrollLeft,
        this.screen.scrollTop,
      ];
    }
    document.body.classList.toggle("presenting", on);
    this.picture.size = on ? "fit" : this.size;
    this.picture.scale();
    this.button.setAttribute("aria-pressed", String(on));
    if (on) {
      // Refused without a user's gesture, or where there is no full screen: the window then.
      document.documentElement.requestFullscreen?.().catch(() => {});
      this.button.focus({ preventScroll: true });
    } else {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      // The page alone was as tall as the window, and the screen not drawn: their scrolls
      // come back as they were.
      const [x, y, left, top] = this.scrolled;
      Object.assign(this.screen, { scrollLeft: left, scrollTop: top });
      window.scrollTo(x, y);
      this.focused?.focus({ preventScroll: true });
    }
  }
}

function inTextField(target) {
  return Boolean(target.closest?.("input, textarea, select, [contenteditable]"));
}
