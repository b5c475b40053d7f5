// The terminal's scrollback: what the screen has shown, the program's output with the typed
// lines echoed, kept as raw bytes for its most recent lines only, with where each line
// starts. Bytes are copied as they come and their line feeds counted while they are fresh
// in the cache; their lines are listed when the scrollback is next read, once a frame, or
// when the ring that holds them is full, so that a write costs a copy and a count and
// nothing more. Nothing is decoded until a row is asked for. No DOM: Node tests it.
//
// It keeps at least `keptLines` lines, as a terminal's scrollback does, unless they come to
// more than `keptBytes` (lines of a megabyte each, say): then only as many as fit, and at
// least the newest. `dropped` counts the lines let go.
import { ByteRing } from "./bytering.js";

const pieceBytes = 1 << 20; // what is taken in at once, so that room is made as it comes

export class Scrollback {
  // ringBytes: the ring's first size, a power of two; it grows only for lines that the
  // caps keep and it cannot hold.
  constructor({ keptLines = 10000, keptBytes = 64 << 20, ringBytes = 16 << 20 } = {}) {
    this.keptLines = keptLines;
    this.keptBytes = keptBytes;
    this.ring = new ByteRing(ringBytes, keptLines + 1);
    this.end = 0; // where the next byte goes, counted from the session's start
    // Where each kept line starts, in a ring whose size is a power of two: the last one is
    // the line being written, which may still be empty.
    this.starts = new Float64Array(1024);
    this.first = 0; // the ring's index of the oldest kept line
    this.lines = 1; // kept lines, the line being written included
    this.droppedLines = 0;
    this.indexed = 0; // lines have been found in the bytes up to here
    this.widestKnown = 0; // the widest kept line in bytes, or -1 once it must be found again
    this.decoder = new TextDecoder();
    this.hold(Infinity, null);
  }

  // Keeps the bytes from `place` on in the ring, whether their lines are kept or not, for
  // as long as that takes no more room than it has: before they would be written over,
  // release() is called, which copies what it needs and holds no more. The picture reads
  // the program's drawings here, instead of copying each as it goes by.
  hold(place, release) {
    this.held = place;
    this.release = release;
  }

  // Where the next bytes may be written before they are appended, room made for as many as
  // it holds: the ring's stage, from which append() takes them in one pass with their count.
  // Good until anything else is appended.
  room() {
    this.makeRoom(this.ring.stage.length);
    return this.ring.stage;
  }

  // Copies length bytes from bytes at offset, which may be a view that is reused: room()'s,
  // from its start.
  append(bytes, offset, length) {
    if (bytes === this.ring.stage && offset === 0) {
      this.makeRoom(length); // made already: this copies nothing out and moves nothing
      this.ring.putStaged(this.end, length);
      this.end += length;
      return;
    }
    for (let from = offset, stop = offset + length; from < stop;) {
      const part = Math.min(stop - from, pieceBytes);
      this.makeRoom(part);
      this.ring.put(this.end, bytes, from, part);
      this.ring.count(this.end, this.end + part);
      this.end += part;
      from += part;
    }
  }

  // Room in the ring for `more` bytes after those of the kept lines and those not yet read.
  makeRoom(more) {
    if (this.end + more - this.oldest() <= this.ring.capacity) return;
    this.index();
    if (this.end + more - this.oldest() > this.ring.capacity && this.held < this.start(0)) {
      const release = this.release;
      this.hold(Infinity, null);
      release();
    }
    const needed = this.end + more - this.oldest();
    if (needed > this.ring.capacity) this.ring.grow(this.oldest(), this.end, needed);
  }

  // The oldest byte the ring must keep.
  oldest() {
    return Math.min(this.start(0), this.held);
  }

  // The bytes at [from, to), which the ring still holds (kept, or held), as text.
  textAt(from, to) {
    const [first, second] = this.ring.stretches(from, to);
    return this.decoder.decode(
      second ? this.ring.take(from, to) : this.ring.bytes.subarray(first[0], first[1]),
    );
  }

  // A copy of the bytes at [from, to), which the ring still holds.
  bytesAt(from, to) {
    return this.ring.take(from, to);
  }

  // Kept lines, the line being written included.
  get rows() {
    this.index();
    return this.lines;
  }

  get dropped() {
    this.index();
    return this.droppedLines;
  }

  // Finds the lines in what has come since the last look, and lets the oldest go. Only the
  // lines that will be kept need their starts: the ring counts all line feeds and says
  // where the last keptLines + 1 are.
  index() {
    if (this.indexed === this.end) return;
    const count = this.ring.list(this.indexed),
      places = this.ring.places;
    const listed = Math.min(count, this.keptLines + 1);
    // Lines beyond the cap once these are in; those that go first are the oldest.
    const beyond = this.lines + count - 1 - this.keptLines;
    let i = 0;
    if (beyond >= this.lines) {
      // all the kept lines go: the first listed line feed starts the oldest
      this.droppedLines += beyond;
      this.starts[0] = places[i++] + 1;
      this.first = 0;
      this.lines = 1;
      this.widestKnown = 0;
    }
    for (; i < listed; i++) this.lineEnded(places[i] + 1);
    this.indexed = this.end;
    this.trim();
  }

  // A line ended; the next starts at `start`.
  lineEnded(start) {
    const finished = start - 1 - this.start(this.lines - 1);
    if (this.widestKnown >= 0 && finished > this.widestKnown) this.widestKnown = finished;
    if (this.lines === this.starts.length) {
      this.trim();
      if (this.lines === this.starts.length) this.grow();
    }
    this.starts[(this.first + this.lines) & (this.starts.length - 1)] = start;
    this.lines++;
  }

  grow() {
    const larger = new Float64Array(this.starts.length * 2);
    for (let i = 0; i < this.lines; i++) larger[i] = this.start(i);
    this.starts = larger;
    this.first = 0;
  }

  // Lets the oldest lines go; the ring's room for their bytes is then free.
  trim() {
    let drop = Math.max(0, this.lines - 1 - this.keptLines);
    while (this.lines - drop > 2 && this.end - this.start(drop) > this.keptBytes) drop++;
    if (drop > 0) {
      this.first = (this.first + drop) & (this.starts.length - 1);
      this.lines -= drop;
      this.droppedLines += drop;
      this.widestKnown = -1;
    }
  }

  start(row) {
    return this.starts[(this.first + row) & (this.starts.length - 1)];
  }

  // Row i's bytes, its line end left out.
  bytes(i) {
    this.index();
    return this.ring.take(this.start(i), i + 1 < this.lines ? this.start(i + 1) - 1 : this.end);
  }

  row(i) {
    return this.decoder.decode(this.bytes(i));
  }

  // The widest kept line, in bytes.
  get widest() {
    this.index();
    if (this.widestKnown < 0) {
      this.widestKnown = 0;
      for (let i = 0; i + 1 < this.lines; i++)
        this.widestKnown = Math.max(this.widestKnown, this.start(i + 1) - 1 - this.start(i));
    }
    return Math.max(this.widestKnown, this.end - this.start(this.lines - 1));
  }

  // The bytes of the line being written so far.
  get cursor() {
    this.index();
    return this.end - this.start(this.lines - 1);
  }

  // Everything kept, as the screen shows it.
  text() {
    const rows = [];
    for (let i = 0; i < this.rows; i++) rows.push(this.row(i));
    return rows.join("\n");
  }
}
