// While the program works through more than a line of input at once, how far it is, as
// text and as a bar a screen reader can read.
export class Progress {
  constructor({ box, bar, text }) {
    Object.assign(this, { box, bar, text });
  }

  // The lines { read, sent } since the input that found the program waiting, and whether it
  // is quiet (waiting or ended).
  show({ read, sent }, quiet) {
    this.box.hidden = quiet || sent <= 1;
    if (this.box.hidden) return;
    this.bar.max = sent;
    this.bar.value = read;
    this.text.textContent = `${read.toLocaleString("en")} of ${sent.toLocaleString("en")} lines read`;
  }
}
