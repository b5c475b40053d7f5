// While the program works through more than a line of input at once, how far it is, as
// text and as a bar a screen reader can read; until its first tree, the picture's caption
// says it works rather than that the tree is empty.
import { emptyCaption } from "./picture.js";

export class Progress {
  constructor({ box, bar, text, caption }) {
    Object.assign(this, { box, bar, text, caption });
    this.from = 0; // the lines read when the input came that found the program waiting
  }

  // The program's { read, sent } lines, whether it is quiet (waiting or ended), and whether
  // the picture has shown a tree yet.
  show({ read, sent }, quiet, pictured) {
    const lines = sent - this.from,
      done = read - this.from;
    this.box.hidden = quiet || lines <= 1;
    if (!this.box.hidden) {
      this.bar.max = lines;
      this.bar.value = done;
      this.text.textContent = `${done.toLocaleString("en")} of ${lines.toLocaleString("en")} lines read`;
    }
    const said = quiet ? emptyCaption : "Working…";
    if (!pictured && this.caption.textContent !== said) this.caption.textContent = said;
  }
}
