// Keeps the program's newest drawings as they go by, for the picture (tree.js reads them):
// the newest complete one, the one before it, to see which node it added, and the one being
// written. A drawing runs from its header to the next prompt. The module makes one write at
// each flush point: a header's line end is one, and a prompt always ends a write, since the
// program reads next. So both are found at the ends of writes, with no search through the
// output, and what lies between a drawing and the next header (the prompt, retry texts, the
// listing) is never kept: a flood of refused lines takes no memory.
//
// The drawings are read where the transcript (a Scrollback) holds the same bytes: each is
// kept as its place there, and copied only if the transcript must write over it first, as
// a flood after it may make it. A deep tree's drawings, hundreds of kilobytes each, go by
// by the hundred with none of them copied.
import { endsWith, headerStart, prompt } from "./texts.js";

const promptBytes = new TextEncoder().encode(prompt.slice(1)); // from the E
const space = 32;

export class Drawings {
  constructor() {
    this.decoder = new TextDecoder();
    this.release = () => this.copyOut();
    this.clear(null);
  }

  // A new session's, read from its transcript.
  clear(transcript) {
    this.transcript = transcript;
    // Each kept drawing: its place in the transcript [from, to), or, once copied, its
    // bytes, the first `length` of them.
    this.kept = [0, 1, 2].map(() => ({ from: 0, to: 0, bytes: null, length: 0 }));
    this.count = 0; // drawings begun, the newest kept among them
    this.copying = false; // the newest has begun and not ended
  }

  // Writes of the program's standard output, just put in the transcript at `place`: bytes
  // from offset, the writes ending at `ends` (counted from offset).
  add(bytes, offset, length, ends, place) {
    let from = this.copying ? offset : -1; // where the newest drawing's bytes start here
    for (const end of ends) {
      const at = offset + end,
        header = headerStart(bytes, at);
      if (header >= 0) {
        if (from >= 0) this.keep(bytes, from, header, place - offset);
        this.begin(place - offset + at);
        from = at;
      } else if (from >= 0 && bytes[at - 1] === space && endsWith(bytes, at, promptBytes)) {
        this.keep(bytes, from, at - promptBytes.length, place - offset);
        from = -1;
      }
    }
    if (from >= 0) this.keep(bytes, from, offset + length, place - offset);
    this.copying = from >= 0;
  }

  // A drawing begins at `place`: the transcript holds it and the two before.
  begin(place) {
    this.count++;
    Object.assign(this.kept[this.count % 3], { from: place, to: place, bytes: null, length: 0 });
    const oldest = this.kept.reduce(
      (least, drawing, n) =>
        drawing.bytes === null && n !== this.count % 3 ? Math.min(least, drawing.from) : least,
      place,
    );
    this.transcript.hold(oldest, this.release);
  }

  // Adds bytes [from, to) to the newest drawing; `shift` makes an index of bytes a place
  // in the transcript.
  keep(bytes, from, to, shift) {
    const drawing = this.kept[this.count % 3];
    if (drawing.bytes === null) {
      drawing.to = to + shift; // still held by the transcript: it now ends there
      return;
    }
    const length = drawing.length + to - from;
    if (length > drawing.bytes.length) {
      const larger = new Uint8Array(Math.max(2 * drawing.bytes.length, length));
      larger.set(drawing.bytes.subarray(0, drawing.length));
      drawing.bytes = larger;
    }
    drawing.bytes.set(bytes.subarray(from, to), drawing.length);
    drawing.length = length;
  }

  // The transcript is about to write over what it held: the kept drawings are copied out
  // of it, and those to come are copied as they come, until the next one begins.
  copyOut() {
    for (const drawing of this.kept) {
      if (drawing.bytes !== null) continue;
      drawing.bytes = this.transcript.bytesAt(drawing.from, drawing.to);
      drawing.length = drawing.bytes.length;
    }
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
    return drawing.bytes === null
      ? this.transcript.textAt(drawing.from, drawing.to)
      : this.decoder.decode(drawing.bytes.subarray(0, drawing.length));
  }
}
