// The Step slider, and the number beside it: the tree after any earlier insertion, made at
// once from the latest tree, which the program drew, and where each of its nodes was born,
// which its listings said (births.js). Nothing is run again, so a held key or a drag shows
// every step it passes.
import { treeAtStep } from "./tree.js";

export class Steps {
  // The slider, the number field, the "of N" text, and what shows a tree (nodes, newest,
  // [k, n]).
  constructor(slider, number, count, show) {
    Object.assign(this, { slider, number, count, show });
    this.held = false; // while a pointer holds the slider, new output leaves it where it is
    slider.addEventListener("pointerdown", () => (this.held = true));
    slider.addEventListener("pointerup", () => (this.held = false));
    slider.addEventListener("input", () => this.go(Number(slider.value)));
    number.addEventListener("change", () => this.go(Number(number.value)));
    number.addEventListener("keydown", (event) => {
      if (event.key === "Enter") this.go(Number(number.value));
    });
    this.reset();
  }

  // A new session: no steps yet.
  reset() {
    this.drawn = { number: 0, tree: [], newest: -1 };
    this.births = null;
    this.born = { steps: 0, born: null };
    this.slider.disabled = this.number.disabled = true;
    this.slider.max = this.slider.value = this.number.value = this.number.max = 1;
    this.count.textContent = "";
  }

  // The latest drawing, number n of the session, and the session's births; unless the
  // slider is held, it goes to it.
  latest(drawn, births) {
    this.drawn = drawn;
    this.births = births;
    const n = drawn.number;
    this.slider.disabled = this.number.disabled = false;
    this.slider.max = this.number.max = n;
    this.count.textContent = `of ${n.toLocaleString("en")}`;
    if (!this.held) this.slider.value = this.number.value = n;
  }

  go(k) {
    const { number: steps, tree, newest } = this.drawn;
    k = Math.min(Math.max(1, Math.round(k) || steps), steps);
    this.slider.value = this.number.value = k;
    if (k === steps || tree.length !== steps) {
      this.show(tree, newest, [steps, steps]);
      return;
    }
    if (this.born.steps !== steps) this.born = { steps, born: this.births.born(steps) };
    const step = treeAtStep(tree, this.born.born, k);
    this.show(step.nodes, step.newest, [k, steps]);
  }
}
