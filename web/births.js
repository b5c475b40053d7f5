// Where each node was born, read from the program's listings as they go by, so that the
// tree after any earlier step can be had at once from the latest one: in a tree that only
// grows, nodes never move, and the tree after step k is the latest with only the nodes born
// by then.
//
// The listing after an insertion is the one before it with one value more. Of equal values
// the new one is always the first in ascending order: equal values go left, so no equal
// node can come before a new leaf. So the first byte at which two listings differ gives the
// new value, and the values before the first of its equals give its place. The program
// writes each listing with the header after it in one write, so a listing is found at the
// end of a write, never searched for.
import { headerStart } from "./texts.js";

const comma = 44;

// Whether listing bytes hold the same value at a and at b (each the start of a value).
function sameValue(bytes, a, b) {
  for (;;) {
    if (bytes[a] !== bytes[b]) return false;
    if (bytes[a] === comma) return true;
    (a++, b++);
  }
}

// The first index at which listings a and b differ, or the shorter one's length; each is at
// the start of its buffer. Listings of thousands of values are compared after every
// insertion, so whole words go first.
function firstDifference(a, b) {
  const shorter = Math.min(a.length, b.length),
    words = shorter >> 2,
    wordsA = new Int32Array(a.buffer, 0, words),
    wordsB = new Int32Array(b.buffer, 0, words);
  let word = 0;
  while (word < words && wordsA[word] === wordsB[word]) word++;
  let at = word << 2;
  while (at < shorter && a[at] === b[at]) at++;
  return at;
}

// The commas in listing before index end, counted four bytes at a time: each word's bytes
// that equal a comma get their top bit set, exactly (no carry crosses a byte), and those
// bits are summed.
function commasBefore(listing, end) {
  const words = new Int32Array(listing.buffer, 0, end >> 2),
    commas = 0x2c2c2c2c,
    low = 0x7f7f7f7f;
  let count = 0;
  for (let i = 0; i < words.length; i++) {
    const y = words[i] ^ commas,
      top = ~(((y & low) + low) | y | low);
    count += Math.imul((top >>> 7) & 0x01010101, 0x01010101) >>> 24;
  }
  for (let i = words.length << 2; i < end; i++) if (listing[i] === comma) count++;
  return count;
}

export class Births {
  constructor() {
    this.clear();
  }

  clear() {
    this.places = []; // for each step, the place in ascending order that its value took
    // The latest listing, "v1, v2, ..., ", and room for the next: each a copy at the start
    // of its own buffer, so that two can be compared four bytes at a time.
    this.listing = new Uint8Array(0);
    this.spare = new Uint8Array(0);
  }

  get count() {
    return this.places.length;
  }

  // The node that step k added, as its index in ascending order in the tree right after it.
  placeAt(k) {
    return this.places[k - 1];
  }

  // Writes of the program's standard output, as Drawings.add takes them.
  add(bytes, offset, length, ends) {
    let start = offset;
    for (const end of ends) {
      const at = offset + end,
        header = headerStart(bytes, at);
      if (header >= 0) this.read(bytes.subarray(start, header - 1)); // less its line end
      start = at;
    }
  }

  // One listing: the place of the value that it has and the one before it lacked.
  read(bytes) {
    const before = this.listing,
      listing = this.copied(bytes);
    const differ = firstDifference(before, listing);
    // The new value starts after the ", " before the first difference.
    let value = differ;
    while (value > 0 && listing[value - 2] !== comma) value--;
    // Back over values equal to it, to the first of them.
    for (let previous = value; previous > 0;) {
      previous -= 2;
      while (previous > 0 && listing[previous - 2] !== comma) previous--;
      if (!sameValue(listing, previous, value)) break;
      value = previous;
    }
    this.places.push(commasBefore(listing, value));
    this.spare = before;
    this.listing = listing;
  }

  // bytes copied into the spare buffer, which grows by doubling: the caller's bytes are
  // written over after this.
  copied(bytes) {
    if (this.spare.buffer.byteLength < bytes.length)
      this.spare = new Uint8Array(Math.max(64, 2 * bytes.length));
    const copy = new Uint8Array(this.spare.buffer, 0, bytes.length);
    copy.set(bytes);
    return copy;
  }

  // For the tree after step `steps` (its nodes in ascending order), the step at which each
  // node was born. Read backwards: the last node born is at its place; each earlier one is at
  // its place among those not yet taken, since every later birth moved it one further on.
  born(steps) {
    const size = steps,
      free = new Int32Array(size + 1); // a Fenwick tree of the places not yet taken
    for (let i = 1; i <= size; i++) {
      free[i] += 1;
      const up = i + (i & -i);
      if (up <= size) free[up] += free[i];
    }
    let top = 1;
    while (top * 2 <= size) top *= 2;
    const born = new Int32Array(size);
    for (let step = steps; step >= 1; step--) {
      // the place-th free slot, from 0
      let at = 0,
        left = this.places[step - 1];
      for (let bit = top; bit > 0; bit >>= 1) {
        if (at + bit <= size && free[at + bit] <= left) {
          at += bit;
          left -= free[at];
        }
      }
      born[at] = step; // slot at + 1, index at
      for (let i = at + 1; i <= size; i += i & -i) free[i]--;
    }
    return born;
  }
}
