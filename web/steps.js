// The Step slider, and the number beside it: which insertion's tree is shown, out of how
// many. The session makes each step's tree at once (session.js), so a held key or a drag
// shows every step it passes.
export class Steps {
  // The slider, the number field, the "of N" text, and what the session does: go(k) shows
  // step k, hold(held) keeps new output from moving the step while a pointer holds it.
  constructor({ slider, number, count }, { go, hold }) {
    Object.assign(this, { slider, number, count });
    slider.addEventListener("pointerdown", () => hold(true));
    slider.addEventListener("pointerup", () => hold(false));
    slider.addEventListener("input", () => go(Number(slider.value)));
    number.addEventListener("change", () => go(Number(number.value)));
    number.addEventListener("keydown", (event) => {
      if (event.key === "Enter") go(Number(number.value));
    });
    this.reset();
  }

  // A new session: no steps yet.
  reset() {
    this.slider.disabled = this.number.disabled = true;
    this.slider.max = this.slider.value = this.number.value = this.number.max = 1;
    this.count.textContent = "";
  }

  // There are n steps now.
  steps(n) {
    this.slider.disabled = this.number.disabled = false;
    this.slider.max = this.number.max = n;
    this.count.textContent = `of ${n.toLocaleString("en")}`;
  }

  // Step k is shown.
  at(k) {
    this.slider.value = this.number.value = k;
  }
}
