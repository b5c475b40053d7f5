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

export class Births {
  constructor() {
    this.clear();
  }

  clear() {
    this.places = []; // for each step, the place in ascending order that its value took
    this.listing = new Uint8Array(0); // the latest listing, "v1, v2, ..., "
  }

  get count() {
    return this.places.length;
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
  read(listing) {
    const before = this.listing;
    let differ = 0;
    while (differ < before.length && listing[differ] === before[differ]) differ++;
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
    let place = 0;
    for (let i = 0; i < value; i++) if (listing[i] === comma) place++;
    this.places.push(place);
    this.listing = listing.slice(); // the caller's bytes are written over after this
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
