// Where the session sits in the window: on a phone, between the transcript and the picture,
// and above the on-screen keyboard; in a short window, with the field in view.
export class Viewport {
  // The session, its screen, the field, the picture's frame, and the buttons between them.
  constructor({ session, screen, field, frame, showPicture, showText }, frames) {
    Object.assign(this, { screen, field });
    // The Picture view: the tree's whole part, its Step controls at the top of the window.
    showPicture.addEventListener("click", () =>
      frame.closest(".tree").scrollIntoView({ block: "start" }),
    );
    // Back to the whole session: its controls at the top of the window, the latest lines and
    // the field at the foot; focusing the field alone would scroll only until it showed.
    showText.addEventListener("click", () => {
      session.scrollIntoView({ block: "start" });
      (field.disabled ? screen : field).focus({ preventScroll: true });
    });
    // On a phone the on-screen keyboard covers the bottom of the page: the session gives it
    // that room, and once laid out the screen's foot, where the field is, goes just above the
    // keys.
    window.visualViewport?.addEventListener("resize", () => {
      const seen = window.visualViewport;
      document.documentElement.style.setProperty(
        "--keyboard",
        `${Math.max(0, window.innerHeight - seen.height)}px`,
      );
      frames.frame(() => {
        if (document.activeElement !== field) return;
        window.scrollBy(0, screen.getBoundingClientRect().bottom - (seen.offsetTop + seen.height));
      });
    });
  }

  // In a short window (a zoomed page, a small laptop) the screen's foot can be below the
  // window: while the user types, the screen's foot, with the field, is brought up into it
  // as output moves the field down, the field no higher than the window's middle.
  keepFieldInWindow() {
    if (document.activeElement !== this.field) return;
    const field = this.field.getBoundingClientRect(),
      foot = this.screen.getBoundingClientRect().bottom;
    // The screen's foot too, a scroll bar's height under the field, where it fits.
    if (field.bottom <= window.innerHeight && foot <= window.innerHeight) return;
    // Whole pixels up, so that a browser that scrolls by whole pixels leaves no part below.
    const up = Math.ceil(Math.min(foot, field.top + window.innerHeight / 2) - window.innerHeight);
    if (up > 0) window.scrollBy(0, up);
  }

  // Scrolls the window up to show an element above what has the keyboard (a question above
  // the place to pick), if that stays in the window too.
  showAbove(element) {
    const above = element.getBoundingClientRect().top,
      focused = document.activeElement.getBoundingClientRect().bottom;
    if (above < 0 && focused - above <= window.innerHeight) window.scrollBy(0, Math.floor(above));
  }
}
