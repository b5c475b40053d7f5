// Predict mode without the page: the lines that wait to be sent, the value waiting for the
// student to pick its place, the empty places of the tree that can be picked, whether a pick
// was right, and the score. A value is sent to the program only once its place is picked; the
// program's own drawing then says where it went: nothing here inserts anything. No DOM: Node
// tests it.
import { wayDown } from "./tree.js";

const smallest = -(2n ** 31n),
  largest = 2n ** 31n - 1n;

// The value of a line that the program reads as exactly one value, or null: one integer that
// fits 32 bits, with only white space around it. Any other line is sent at once, unpredicted.
export function placeable(line) {
  const match = /^[ \t\n\v\f\r]*([+-]?)(\d+)[ \t\n\v\f\r]*$/.exec(line);
  if (!match) return null;
  const value = BigInt(match[1] + match[2]);
  return value >= smallest && value <= largest ? String(value) : null;
}

// The empty places of a tree (nodes as parseDrawing gives them), one per gap in ascending
// order, so n + 1 of them: { parent, side, name }, side '/' for right and '\' for left.
export function places(nodes) {
  if (nodes.length === 0) return [{ parent: -1, side: "<", name: "here: the root" }];
  const left = nodes.map(() => false),
    right = nodes.map(() => false);
  for (const node of nodes)
    if (node.parent >= 0) (node.side === "/" ? right : left)[node.parent] = true;
  const found = [];
  nodes.forEach((node, i) => {
    if (!left[i]) found.push({ parent: i, side: "\\", name: `here: left of ${node.value}` });
    if (!right[i]) found.push({ parent: i, side: "/", name: `here: right of ${node.value}` });
  });
  return found;
}

// The tree with its empty places as nodes of their own, in ascending order, for the picture to
// lay out: each place is { value: "", depth, side, parent, place } and each node keeps its own
// fields with place -1. An empty place lies between a node and the next in ascending order, so
// each gets a column of its own.
export function withPlaces(nodes) {
  const empty = places(nodes),
    all = [],
    at = new Int32Array(nodes.length); // each node's index in all
  const placeNode = (k) => {
    const { parent, side, name } = empty[k];
    return {
      value: "",
      depth: parent >= 0 ? nodes[parent].depth + 1 : 0,
      side,
      parent,
      place: k,
      name,
    };
  };
  let k = 0;
  nodes.forEach((node, i) => {
    if (empty[k]?.parent === i && empty[k].side === "\\") all.push(placeNode(k++));
    at[i] = all.length;
    all.push({ ...node, place: -1 });
    if (empty[k]?.parent === i && empty[k].side === "/") all.push(placeNode(k++));
  });
  if (nodes.length === 0) all.push(placeNode(0));
  for (const node of all) if (node.parent >= 0) node.parent = at[node.parent];
  return all;
}

// The way to an empty place, or the way a value went: [node index, went right] from the root.
function wayTo(nodes, parent, side) {
  if (parent < 0) return [];
  const chain = [...wayDown(nodes, parent), parent];
  return chain.map((at, j) => [
    at,
    (j + 1 < chain.length ? nodes[chain[j + 1]].side : side) === "/",
  ]);
}

// Whether a pick was right: `before` the tree the student saw, `pick` one of its places, and
// `after` the program's next drawing with `newest` the node it added. The words say where the
// value went and, if the pick was wrong, the first comparison where the two ways part.
export function judge(before, pick, after, newest) {
  const node = after[newest],
    value = node.value,
    went = node.parent < 0 ? -1 : node.parent < newest ? node.parent : node.parent - 1;
  const where =
    went < 0
      ? "it is the root"
      : `it went ${node.side === "/" ? "right" : "left"} of ${before[went].value}`;
  if (went === pick.parent && (went < 0 || node.side === pick.side))
    return { right: true, words: `Right: ${value} goes there; ${where}.` };
  const actual = wayTo(before, went, node.side),
    picked = wayTo(before, pick.parent, pick.side);
  const j = actual.findIndex(([at, right], i) => picked[i]?.[0] === at && picked[i][1] !== right);
  if (j < 0) return { right: false, words: `Not there: ${where}.` };
  const [at, right] = actual[j];
  const against = before[at].value;
  const why = right
    ? `at ${against}: ${value} > ${against}, so right, not left`
    : `at ${against}: ${value} ≤ ${against}, so left, not right${value === against ? " (equal values go left)" : ""}`;
  return { right: false, words: `Not there: ${why}; ${where}.` };
}

// The lines held while Predict is on, as bytes (a file's need not be text), the value whose
// place is asked for, and the score.
const lineFeed = 10,
  decoder = new TextDecoder();

export class Prediction {
  constructor() {
    this.on = false;
    this.clear();
  }

  // A new session: nothing waits, nothing is scored.
  clear() {
    this.lines = []; // complete lines not yet sent, in order, each { bytes, value }
    this.asking = null; // { bytes, value }: the line whose value's place is asked for
    this.sent = null; // { value, pick, tree, drawing }: a pick sent, until its drawing is read
    this.tried = 0;
    this.right = 0;
  }

  // Bytes typed while Predict is on: held, a line at a time, in order.
  hold(bytes) {
    for (let start = 0; start < bytes.length;) {
      const end = bytes.indexOf(lineFeed, start) + 1 || bytes.length,
        line = bytes.slice(start, end);
      // A line not yet ended (Ctrl-D sends one) is not yet read as a value: it goes as typed.
      const ended = line[line.length - 1] === lineFeed;
      this.lines.push({ bytes: line, value: ended ? placeable(decoder.decode(line)) : null });
      start = end;
    }
  }

  // The values still to place, the one asked for first.
  get waiting() {
    const values = this.lines.flatMap(({ value }) => (value === null ? [] : [value]));
    return this.asking ? [this.asking.value, ...values] : values;
  }

  // What to do while the program waits and no pick is on its way: { send } the bytes to send
  // at once (the lines before the next value to place), and whether a value is now asked
  // for. A line the program refuses, or reads more than one value from, goes as typed, and
  // is answered before the next is looked at. With Predict off, every held line is sent.
  next() {
    if (this.asking || this.sent) return { send: new Uint8Array(0), asking: this.asking !== null };
    const sent = [];
    while (this.lines.length > 0) {
      const line = this.lines.shift();
      if (this.on && line.value !== null) {
        this.asking = line;
        break;
      }
      sent.push(line.bytes);
      if (this.on) break;
    }
    const send = new Uint8Array(sent.reduce((length, bytes) => length + bytes.length, 0));
    sent.reduce((at, bytes) => (send.set(bytes, at), at + bytes.length), 0);
    return { send, asking: this.asking !== null };
  }

  // Predict is switched off: the value asked for goes back to the front of the lines.
  putBack() {
    if (this.asking) this.lines.unshift(this.asking);
    this.asking = null;
  }

  // The student picks place `pick` of `tree` (drawing number `drawing`): the line to send.
  pick(pick, tree, drawing) {
    const { bytes, value } = this.asking;
    this.asking = null;
    this.sent = { value, pick, tree, drawing };
    return bytes;
  }

  // The program's newer drawing, once it has waited again: the pick is judged if the drawing
  // is the next one and added a node, and counted once. Null if no pick was on its way.
  drawn(number, after, newest) {
    const sent = this.sent;
    if (!sent) return null;
    this.sent = null;
    if (number !== sent.drawing + 1 || newest < 0) return null;
    const result = judge(sent.tree, sent.pick, after, newest);
    this.tried++;
    if (result.right) this.right++;
    return result;
  }

  get score() {
    return `Right first time: ${this.right} of ${this.tried}`;
  }
}
