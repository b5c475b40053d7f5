// A ring of bytes in the memory of a tiny WebAssembly module (bytering.wat) that finds the
// line feeds in them sixty-four bytes at a time: the scrollback's store. Places are offsets
// counted from the session's start; the ring holds a span of them no longer than its
// capacity. Before the ring, in the same memory, a stage where bytes can be written first:
// from there the module copies them in and counts them in one pass, which costs less than
// half of what a copy from script and then a count do. No DOM: Node tests it.
//
// The module, as wasm-as --enable-simd assembles bytering.wat (a test checks that it does):
export const assembled =
  "AGFzbQEAAAABIQRgBH9/f38Bf2AFf39/f38Bf2AGf39/f39/AX9gAX8BewMGBQECAwAABQMBAAEHHgMGbWVtb3J5AgAFZmVlZHMAAAljb3B5RmVlZHMAAQrIBAXRAQACQANAIABBwABqIAFLDQEgABACIABBEGoQAv1QIABBIGoQAiAAQTBqEAL9UP1Q/VMEQCAAIAIgAyAEEAMhBCAAQRBqIAIgAyAEEAMhBCAAQSBqIAIgAyAEEAMhBCAAQTBqIAIgAyAEEAMhBAsgAEHAAGohAAwACwALAkADQCAAQRBqIAFLDQEgACACIAMgBBADIQQgAEEQaiEADAALAAsCQANAIAAgAU8NASAALQAAQQpGBEAgACACIAMgBBAEIQQLIABBAWohAAwACwALIAQLlAICAX8FeyAAIAJqIQZBCv0PIQsCQANAIABBwABqIAZLDQEgAP0ABAAhByAA/QAEECEIIAD9AAQgIQkgAP0ABDAhCiABIAf9CwQAIAEgCP0LBBAgASAJ/QsEICABIAr9CwQwIAcgC/0jIAggC/0j/VAgCSAL/SMgCiAL/SP9UP1Q/VMEQCABIAMgBCAFEAMhBSABQRBqIAMgBCAFEAMhBSABQSBqIAMgBCAFEAMhBSABQTBqIAMgBCAFEAMhBQsgAEHAAGohACABQcAAaiEBDAALAAsCQANAIAAgBk8NASABIAAtAAA6AAAgAC0AAEEKRgRAIAEgAyAEIAUQBCEFCyAAQQFqIQAgAUEBaiEBDAALAAsgBQsOACAA/QAEAEEK/Q/9Iws2AQF/IAAQAv1kIQQCQANAIARFDQEgACAEaGogASACIAMQBCEDIAQgBEEBa3EhBAwACwALIAMLFwAgASADIAJxQQJ0aiAANgIAIANBAWoL";
const compiled = new WebAssembly.Module(Uint8Array.from(atob(assembled), (c) => c.charCodeAt(0)));
const pageBytes = 1 << 16;
const pieceBytes = 1 << 20; // the most one call looks through
export const stageBytes = 1 << 20;

export class ByteRing {
  // capacity: a power of two, at least 64 KiB. Where line feeds are is found for the last
  // `feedsKept` of them at most.
  constructor(capacity, feedsKept) {
    this.feedsKept = feedsKept;
    this.places = new Float64Array(feedsKept);
    this.slots = 2 ** Math.ceil(Math.log2(feedsKept)); // after the stage
    this.base = stageBytes + Math.ceil(this.slots / 16) * 64; // where the ring starts
    const { exports } = new WebAssembly.Instance(compiled);
    this.memory = exports.memory;
    this.feeds = exports.feeds;
    this.copyFeeds = exports.copyFeeds;
    this.capacity = 0;
    this.counted = 0; // line feeds counted since the last listing
    this.resize(capacity);
  }

  // The memory grows at its end, where the ring is, so the stage and what it holds stay.
  resize(capacity) {
    const pages = Math.ceil((this.base + capacity) / pageBytes);
    this.memory.grow(pages - this.memory.buffer.byteLength / pageBytes);
    this.capacity = capacity;
    this.stage = new Uint8Array(this.memory.buffer, 0, stageBytes);
    this.found = new Int32Array(this.memory.buffer, stageBytes, this.slots);
    this.bytes = new Uint8Array(this.memory.buffer, this.base, capacity);
  }

  // The one or two stretches of memory that hold [from, to).
  stretches(from, to) {
    const start = from % this.capacity,
      stop = start + (to - from);
    return stop <= this.capacity
      ? [[start, stop]]
      : [
          [start, this.capacity],
          [0, stop - this.capacity],
        ];
  }

  // Stores length bytes of source from offset, at place at.
  put(at, source, offset, length) {
    for (const [start, stop] of this.stretches(at, at + length)) {
      this.bytes.set(source.subarray(offset, offset + stop - start), start);
      offset += stop - start;
    }
  }

  // A copy of the bytes at [from, to).
  take(from, to) {
    const out = new Uint8Array(to - from);
    let filled = 0;
    for (const [start, stop] of this.stretches(from, to)) {
      out.set(this.bytes.subarray(start, stop), filled);
      filled += stop - start;
    }
    return out;
  }

  // Counts the line feeds at [from, to), and puts the places of the last `feedsKept` of
  // them, or of all if fewer, in order at the start of `places`.
  lineFeeds(from, to) {
    this.count(from, to);
    return this.list(from);
  }

  // Counts the line feeds at [from, to), which follows what was counted since the last
  // listing: best while the bytes are fresh in the cache, just after they are put.
  count(from, to) {
    // A call at a time runs in the code it started in: in pieces, the engine's faster
    // code for the module, made once it has run a while, takes over within a megabyte.
    for (const [start, stop] of this.stretches(from, to))
      for (let at = start; at < stop; at += pieceBytes)
        this.counted = this.feeds(
          this.base + at,
          this.base + Math.min(stop, at + pieceBytes),
          stageBytes,
          this.slots - 1,
          this.counted,
        );
  }

  // Stores the first length bytes of the stage at place at, and counts their line feeds as
  // count() does.
  putStaged(at, length) {
    let from = 0;
    for (const [start, stop] of this.stretches(at, at + length)) {
      this.counted = this.copyFeeds(
        from,
        this.base + start,
        stop - start,
        stageBytes,
        this.slots - 1,
        this.counted,
      );
      from += stop - start;
    }
  }

  // The line feeds counted since the last listing, whose bytes began at `from`: puts the
  // places of the last `feedsKept` of them, or of all if fewer, in order at the start of
  // `places`, and returns how many there were. Counting starts again.
  list(from) {
    const written = this.counted,
      first = from % this.capacity,
      listed = Math.min(written, this.feedsKept);
    for (let i = 0; i < listed; i++) {
      const at = this.found[(written - listed + i) & (this.slots - 1)] - this.base;
      this.places[i] = from + ((at - first + this.capacity) & (this.capacity - 1));
    }
    this.counted = 0;
    return written;
  }

  // Makes room for at least `needed` bytes, keeping those at [from, to) (with none counted
  // and not yet listed, whose places would move): the memory grows
  // in place, and each stretch moves to where its places now fall, which is where it was
  // or past the old end, so that no move overwrites another's bytes.
  grow(from, to, needed) {
    const stretches = this.stretches(from, to);
    let capacity = this.capacity;
    while (capacity < needed) capacity *= 2;
    this.resize(capacity);
    for (const [start, stop] of stretches) {
      const moved = from % capacity;
      if (moved !== start) this.bytes.copyWithin(moved, start, stop);
      from += stop - start;
    }
  }
}
