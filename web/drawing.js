// Keeps the program's newest drawings as they go by, for the picture (tree.js reads them):
// the newest complete one, the one before it, to see which node it added, and the one being
// written. A drawing runs from its header to the next prompt. The module makes one write at
// each flush point: a header's line end is one, and a prompt always ends a write, since the
// program reads next. So both are found at the ends of writes, with no search through the
// output, and what lies between a drawing and the next header (the prompt, retry texts, the
// listing) is never copied: a flood of refused lines takes no memory.
import { endsWith, headerStart, prompt } from "./texts.js";

const promptBytes = new TextEncoder().encode(prompt.slice(1)); // from the E
const space = 32;

export class Drawings {
  constructor() {
    this.kept = [0, 1, 2].map(() => ({ bytes: new Uint8Array(1 << 12), length: 0 }));
    this.clear();
    this.decoder = new TextDecoder();
  }

  clear() {
    this.count = 0; // drawings begun, the newest kept among them
    this.copying = false; // the newest has begun and not ended
  }

  // Writes of the program's standard output: bytes from offset, the writes ending at
  // `ends` (counted from offset).
  add(bytes, offset, length, ends) {
    let from = this.copying ? offset : -1; // where the newest drawing's bytes start here
    for (const end of ends) {
      const at = offset + end,
        header = headerStart(bytes, at);
      if (header >= 0) {
        if (from >= 0) this.keep(bytes, from, header);
        this.count++;
        this.kept[this.count % 3].length = 0;
        from = at;
      } else if (from >= 0 && bytes[at - 1] === space && endsWith(bytes, at, promptBytes)) {
        this.keep(bytes, from, at - promptBytes.length);
        from = -1;
      }
    }
    if (from >= 0) this.keep(bytes, from, offset + length);
    this.copying = from >= 0;
  }

  // Adds bytes [from, to) to the newest drawing.
  keep(bytes, from, to) {
    const drawing = this.kept[this.count % 3],
      length = drawing.length + to - from;
    if (length > drawing.bytes.length) {
      const larger = new Uint8Array(Math.max(2 * drawing.bytes.length, length));
      larger.set(drawing.bytes.subarray(0, drawing.length));
      drawing.bytes = larger;
    }
    drawing.bytes.set(bytes.subarray(from, to), drawing.length);
    drawing.length = length;
  }

  // The newest complete drawing's number (the first drawing is 1), or 0 if there is
  // none yet: when the program waits, the drawing it wrote last is complete.
  newestComplete(waiting) {
    return this.count - (this.copying && !waiting ? 1 : 0);
  }

  // The text of drawing n while it is kept, without its header; otherwise null.
  text(n) {
    if (n < 1 || n > this.count || n <= this.count - 3) return null;
    const drawing = this.kept[n % 3];
    return this.decoder.decode(drawing.bytes.subarray(0, drawing.length));
  }
}
