// Where a program's output first differs from Quillmere's, and what that place is in the
// dialogue's own terms: the banner, a prompt, the retry text, the listing, the drawing's
// header, a drawing line, or the end of the output. Outputs are bytes (Uint8Array); lines
// are shown and told as one character a byte.

import { parseDrawing } from "../tree.js";
import { prompt, retry } from "../texts.js";

const lineFeed = 10;
const promptText = prompt.slice(1); // without the line feed that ends the line before it
const headerText = "Printing Tree (Vedaz) ****************";
const nodeLine = /^( *)([</\\])(-?\d+)([<`.:])$/;
const keptBytes = 1 << 16; // of the program's output from its first differing line on

export function text(bytes, from = 0, to = bytes.length) {
  let result = "";
  for (let at = from; at < to; at += 8192)
    result += String.fromCharCode.apply(null, bytes.subarray(at, Math.min(to, at + 8192)));
  return result;
}

// Where the line that holds position at starts. (A negative start would search from the end.)
const lineStartOf = (bytes, at) => (at > 0 ? bytes.lastIndexOf(lineFeed, at - 1) + 1 : 0);

// Compares output with the expected bytes as it arrives, keeping only what a report
// needs: the program's bytes from the start of the first line that differs.
export class Comparer {
  // same(a, b), where given, tells at once whether two runs of bytes are equal (Node's
  // Buffer.compare): most output is, and a byte at a time costs the check its speed.
  constructor(expected, same = null) {
    this.expected = expected;
    this.same = same;
    this.matched = 0; // bytes equal so far, while nothing differs
    this.differsAt = -1;
    this.kept = [];
    this.keptLength = 0;
  }

  add(chunk) {
    let from = 0;
    if (this.differsAt < 0) {
      const expected = this.expected;
      const length = Math.min(chunk.length, expected.length - this.matched);
      const due = expected.subarray(this.matched, this.matched + length);
      if (length === chunk.length && this.same && this.same(chunk, due)) {
        this.matched += length;
        return;
      }
      let i = 0;
      while (i < length && chunk[i] === expected[this.matched + i]) i++;
      this.matched += i;
      if (i === chunk.length) return;
      this.differsAt = this.matched;
      this.keep(expected.subarray(lineStartOf(expected, this.matched), this.matched));
      from = i;
    }
    this.keep(chunk.subarray(from));
  }

  keep(bytes) {
    const room = keptBytes - this.keptLength;
    if (room <= 0 || bytes.length === 0) return;
    this.kept.push(bytes.slice(0, room));
    this.keptLength += Math.min(room, bytes.length);
  }

  // Null when the output was the expected bytes; else where the first difference is.
  finish() {
    if (this.differsAt < 0 && this.matched === this.expected.length) return null;
    const at = this.differsAt < 0 ? this.matched : this.differsAt;
    const lineStart = lineStartOf(this.expected, at);
    let line = 1;
    for (let i = this.expected.indexOf(lineFeed); i >= 0 && i < lineStart;)
      (line++, (i = this.expected.indexOf(lineFeed, i + 1)));
    if (this.differsAt < 0) return { lineStart, line, gotTail: this.expected.slice(lineStart, at) };
    const gotTail = new Uint8Array(this.keptLength);
    let filled = 0;
    for (const part of this.kept) (gotTail.set(part, filled), (filled += part.length));
    return { lineStart, line, gotTail };
  }
}

// A line from its start: its text without the line end, whether it has one, or null.
function lineFrom(bytes, start) {
  if (start >= bytes.length) return null;
  const end = bytes.indexOf(lineFeed, start);
  return end < 0
    ? { text: text(bytes, start), ends: false }
    : { text: text(bytes, start, end), ends: true };
}

// Characters as a reader can see them: a blank as a middle dot, tab, CR and the others
// that print nothing as signs or codes.
export function visible(line) {
  return line.replace(/[^\x21-\x7e]/g, (c) =>
    c === " "
      ? "·"
      : c === "\t"
        ? "⇥"
        : c === "\r"
          ? "␍"
          : c === "\n"
            ? "↵"
            : "\\x" + c.charCodeAt(0).toString(16).padStart(2, "0"),
  );
}

const quoted = (characters) =>
  characters.length > 60 ? `"${visible(characters.slice(0, 60))}…"` : `"${visible(characters)}"`;
function some(characters) {
  if (/^ +$/.test(characters))
    return characters.length === 1 ? "a blank" : `${characters.length} blanks`;
  if (characters === "\r") return "a carriage return (CR)";
  if (characters === "\t") return "a tab";
  return quoted(characters);
}

// How two versions of one line differ, in characters.
export function lineChange(expected, got) {
  if (expected === "") return `${quoted(got)} where an empty line is due`;
  if (got.startsWith(expected)) return `${some(got.slice(expected.length))} more at the end`;
  if (expected.startsWith(got)) return `missing ${some(expected.slice(got.length))} at the end`;
  let start = 0;
  while (expected[start] === got[start]) start++;
  let tail = 0;
  while (
    tail < Math.min(expected.length, got.length) - start &&
    expected[expected.length - 1 - tail] === got[got.length - 1 - tail]
  )
    tail++;
  const due = expected.slice(start, expected.length - tail),
    had = got.slice(start, got.length - tail);
  if (due === "") return `an extra ${some(had)} at column ${start + 1}`;
  if (had === "") return `missing ${some(due)} at column ${start + 1}`;
  return `${quoted(had)} where ${quoted(due)} is due, at column ${start + 1}`;
}

const sides = { "<": "the root", "/": "a right child", "\\": "a left child" };
const marks = {
  "<": "both children",
  "`": "a left child only",
  ".": "a right child only",
  ":": "no children",
};
const ordinal = (n) =>
  `${n}${n % 100 >= 11 && n % 100 <= 13 ? "th" : (["th", "st", "nd", "rd"][n % 10] ?? "th")}`;

// The drawing that holds the line at lineStart, as parseDrawing reads it, and the line's node.
function drawingNode(expected, lineStart) {
  // No other line of the dialogue has a capital P, and none of the drawing an E.
  const from = expected.lastIndexOf(80, lineStart) + headerText.length + 1;
  const to = expected.indexOf(69, lineStart);
  const nodes = parseDrawing(text(expected, from, to < 0 ? expected.length : to));
  let down = 0; // node lines from the drawing's top to this one: larger values come first
  for (let i = from; i < lineStart; i++)
    if (expected[i] === lineFeed && expected[i + 1] !== lineFeed) down++;
  return { nodes, index: nodes.length - down };
}

function nodeWords(nodes, index) {
  const node = nodes[index];
  const parent =
    node.parent >= 0
      ? `, the ${node.side === "/" ? "right" : "left"} child of ${nodes[node.parent].value}`
      : "";
  return `the drawing line of ${node.value === undefined ? "?" : node.value} (depth ${node.depth}${node.side === "<" ? ", the root" : parent})`;
}

function nodeChange(due, had) {
  const [, dueBlanks, duePrefix, dueValue, dueMark] = nodeLine.exec(due);
  const match = nodeLine.exec(had);
  if (!match) return null;
  const [, blanks, prefix, value, mark] = match;
  const changes = [];
  if (blanks !== dueBlanks)
    changes.push(
      `${blanks.length} blanks before its prefix where ${dueBlanks.length || "none"} ${dueBlanks.length === 1 ? "is" : "are"} due`,
    );
  if (prefix !== duePrefix)
    changes.push(
      `the prefix "${prefix}" (${sides[prefix]}) where "${duePrefix}" (${sides[duePrefix]}) is due`,
    );
  if (value !== dueValue) changes.push(`the value ${value} where ${dueValue} is due`);
  if (mark !== dueMark)
    changes.push(
      `the mark "${mark}" (${marks[mark]}) where "${dueMark}" (${marks[dueMark]}) is due`,
    );
  return changes.join("; ");
}

// The part of a prompt line at a column: the prompt, a retry text, or the listing.
function promptLinePart(line, column) {
  if (column < promptText.length) return ["prompt", "the prompt"];
  let at = promptText.length,
    retries = 0;
  while (line.startsWith(retry, at)) {
    retries++;
    if (column < at + retry.length)
      return ["retry", `the ${retries > 1 ? ordinal(retries) + " " : ""}retry text`];
    at += retry.length;
  }
  const values = line.slice(at).split(", ").slice(0, -1);
  if (values.length === 0)
    return at === line.length
      ? ["end", "the end of the output, where input has ended"]
      : ["listing", "the listing"];
  for (const [i, value] of values.entries()) {
    if (column < at + value.length)
      return ["listing", `the listing, at its ${ordinal(i + 1)} value, ${value}`];
    at += value.length;
    if (column === at) return ["listing", `the listing, at the comma after ${value}`];
    if (column === at + 1)
      return ["listing", `the listing, at the blank after the comma after ${value}`];
    at += 2;
  }
  return [
    "listing",
    `the listing's end: the line ends after the blank after ${values[values.length - 1]}`,
  ];
}

function partWords(expected, lineStart, line, due, column) {
  if (line === 1) return ["banner", "the banner"];
  if (line === 2) return ["opening", "the line under the banner, which ends in a blank"];
  if (due.text.startsWith(promptText)) return promptLinePart(due.text, column);
  if (due.text === headerText) return ["header", "the drawing's header"];
  if (due.text === "") {
    const next = lineFrom(expected, lineStart + 1);
    if (next && nodeLine.test(next.text)) {
      const { nodes, index } = drawingNode(expected, lineStart + 1);
      return ["empty", `the empty line before ${nodeWords(nodes, index)}`];
    }
    return ["empty", "the empty line before the prompt"];
  }
  const { nodes, index } = drawingNode(expected, lineStart);
  return ["drawing", nodeWords(nodes, index)];
}

// The first difference in full: { line, column, expected, got, explanation }, with the
// lines without their line end (null where there is none) and 1-based numbers.
export function explain(expected, difference) {
  const { lineStart, line, gotTail } = difference;
  const due = lineFrom(expected, lineStart),
    had = lineFrom(gotTail, 0);
  const report = (column, [kind, words], change) => ({
    line,
    column,
    expected: due && due.text,
    got: had && had.text,
    kind,
    explanation: `${words}: ${change}`,
    expectedEnds: due ? due.ends : false,
    gotEnds: had ? had.ends : false,
  });
  const more = (from) =>
    `${some(text(gotTail, from, Math.min(gotTail.length, from + 60)))}${gotTail.length > from + 60 ? " and more" : ""} where nothing more is due`;
  if (!due) return report(1, ["end", "the end of the output, where input has ended"], more(0));
  if (!had)
    return report(
      1,
      partWords(expected, lineStart, line, due, 0),
      "the output ends before this line",
    );
  let column = 0;
  while (column < due.text.length && due.text[column] === had.text[column]) column++;
  if (due.text === had.text) {
    const part = partWords(expected, lineStart, line, due, column);
    return due.ends
      ? report(column + 1, part, "the output ends without this line's line end")
      : report(column + 1, part, more(column));
  }
  const part = partWords(expected, lineStart, line, due, column);
  if (!had.ends && gotTail.length === had.text.length && due.text.startsWith(had.text)) {
    const rest = due.text.slice(column);
    const shown = `${some(rest.slice(0, 60))}${rest.length > 60 ? " and more" : ""}`;
    return report(column + 1, part, `the output stops here, with ${shown} still due`);
  }
  const change = nodeLine.test(due.text) ? nodeChange(due.text, had.text) : null;
  return report(column + 1, part, change ?? lineChange(due.text, had.text));
}

export function compare(expected, got) {
  const comparer = new Comparer(expected);
  comparer.add(got);
  const difference = comparer.finish();
  return difference && explain(expected, difference);
}
