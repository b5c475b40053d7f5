// Predict mode on the page: the Predict switch, what is asked and how the pick went, the
// score and the values still to place. Lines typed while it is on are held (predict.js);
// while the program waits, the next value's place is asked for, with the tree's empty places
// as buttons over the picture (targets.js), and only the picked value is then typed into the
// session, as if typed then: the transcript stays the program's own.
import { places, Prediction } from "./predict.js";

const listed = 12; // values still to place that are named; the rest are counted

export class Predicting {
  // The switch, its panel and its texts; the session; type(bytes) as the field types; and
  // what the page does once a place is asked for, and once one is picked.
  constructor({ button, panel, said, score, toPlace }, session, type, { asked, picked }) {
    Object.assign(this, { button, panel, said, score, toPlace, session, type, asked, picked });
    this.prediction = new Prediction();
    button.addEventListener("click", () => this.switch(!this.prediction.on));
  }

  get on() {
    return this.prediction.on;
  }

  // The value whose place is asked for, or null.
  get asking() {
    return this.prediction.asking;
  }

  switch(on) {
    const wasAsking = this.asking !== null;
    this.prediction.on = on;
    this.button.setAttribute("aria-pressed", String(on));
    this.panel.hidden = !on;
    if (!on) this.prediction.putBack();
    if (wasAsking && !on) {
      this.said.textContent = "";
      this.session.show(this.session.drawn.number); // the places go
    }
    this.advance();
  }

  // A new session: nothing held, nothing scored.
  clear() {
    this.prediction.clear();
    this.said.textContent = "";
    this.show();
  }

  // Bytes typed while Predict is on, or a lesson's values: held, and the first asked for.
  hold(bytes) {
    this.prediction.hold(bytes);
    this.advance();
  }

  // While the program waits: the lines before the next value go to it, and the value's place
  // is asked for. Called again each time it waits. What is shown is brought up to date.
  advance() {
    const { program } = this.session;
    if (program?.alive && program.waiting) this.ask();
    this.show();
  }

  ask() {
    const wasAsking = this.asking !== null;
    const { send, asking } = this.prediction.next();
    if (send.length > 0) this.type(send);
    if (asking && !wasAsking) {
      this.said.textContent =
        `Where does ${this.asking.value} go? Pick its place in the picture: ` +
        "click it, or Tab to it and press Enter.";
      this.session.show(this.session.drawn.number); // the latest tree, with its places
      this.asked();
    }
  }

  // The student picked the kth empty place of the latest tree.
  pick(k) {
    if (!this.asking) return;
    const { number, tree } = this.session.drawn;
    this.type(this.prediction.pick(places(tree)[k], tree, number));
    this.said.textContent = "";
    this.show();
    this.picked();
  }

  // The program waits again: a pick on its way is judged from its newest drawing.
  settled() {
    const { number, tree, newest } = this.session.drawn;
    const result = this.prediction.drawn(number, tree, newest);
    if (result) this.said.textContent = `${result.words} ${this.prediction.score}.`;
    this.advance();
  }

  show() {
    const { tried, waiting } = this.prediction;
    this.score.textContent = tried > 0 ? `${this.prediction.score}.` : "";
    const rest = waiting.slice(this.asking ? 1 : 0);
    this.toPlace.textContent =
      rest.length === 0
        ? ""
        : `Still to place: ${rest.slice(0, listed).join(", ")}` +
          (rest.length > listed ? `, and ${rest.length - listed} more.` : ".");
  }

  // What a link of this session holds of it: Predict, and the values still to place.
  get link() {
    return { predict: this.on, values: this.prediction.waiting };
  }
}
