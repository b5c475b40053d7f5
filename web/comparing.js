// Next comparison, Previous comparison and Play: the buttons, their keys outside the text
// fields, and Play's pace. The session walks the comparisons (session.js); this only asks it
// to, says each comparison's words on the page and aloud, and keeps the buttons' states.
// Nothing moves unless asked: Play walks only once pressed, and stops at the last one.
const keys = { ".": "next", ",": "previous", p: "play", P: "play" };

export class Comparing {
  // The buttons, the speed chooser and the line for the words; the session, and the live
  // region (status.js) that says each comparison.
  constructor({ previous, next, play, speed, said }, session, spoken) {
    Object.assign(this, { previous, next, play, speed, said, session, spoken });
    this.timer = null;
    previous.addEventListener("click", () => this.go("previous"));
    next.addEventListener("click", () => this.go("next"));
    play.addEventListener("click", () => (this.timer === null ? this.start() : this.pause()));
    document.addEventListener("keydown", (event) => {
      const action = keys[event.key];
      if (!action || event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.target.closest?.("input, textarea, select, [contenteditable]")) return;
      event.preventDefault();
      if (action === "play") play.click();
      else this.go(action);
    });
  }

  // A button or its key: the comparison after or before; Play stops.
  go(which) {
    this.pause();
    if (which === "next") this.session.nextComparison();
    else this.session.previousComparison();
  }

  start() {
    if (!this.session.canGo(1)) return;
    this.play.setAttribute("aria-pressed", "true");
    const tick = () => {
      this.session.nextComparison();
      this.timer = this.session.canGo(1) ? setTimeout(tick, Number(this.speed.value)) : null;
      if (this.timer === null) this.play.setAttribute("aria-pressed", "false");
    };
    tick();
  }

  pause() {
    clearTimeout(this.timer);
    this.timer = null;
    this.play.setAttribute("aria-pressed", "false");
  }

  // What the session shows now: its comparison's words, and which way it can go.
  shown({ walk }) {
    this.previous.disabled = !this.session.canGo(-1);
    this.next.disabled = this.play.disabled = !this.session.canGo(1);
    this.said.textContent = walk ? walk.words : "";
    if (walk) this.spoken.say(walk.words);
  }

  // A new session, or a step chosen by hand: Play stops.
  stop() {
    this.pause();
  }
}
