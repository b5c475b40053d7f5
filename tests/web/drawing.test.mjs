// The picture's reader of the program's drawings: shapes, sides and equal values, a deep
// chain, the newest node, and which drawings it keeps from a stream of output.
import assert from "node:assert/strict";
import test from "node:test";

import { Drawings } from "../../web/drawing.js";
import { Scrollback } from "../../web/scrollback.js";
import { newestNode, parseDrawing } from "../../web/tree.js";

import { worked } from "./worked.mjs";

const shape = (nodes) =>
  nodes.map(
    ({ value, depth, parent }) => `${value}@${depth}^${parent < 0 ? "-" : nodes[parent].value}`,
  );

test("reads values, depths and parents, equal values to the left", () => {
  assert.deepEqual(shape(parseDrawing(worked)), [
    "20@2^30",
    "30@1^50",
    "40@2^30",
    "50@3^40",
    "50@0^-",
    "60@2^70",
    "70@1^50",
    "80@2^70",
  ]);
});

test("negative values and a single root", () => {
  assert.deepEqual(shape(parseDrawing("\n<-5:\n\nEnter an integer value: ")), ["-5@0^-"]);
});

test("a chain of 600 right children", () => {
  let drawing = "";
  for (let depth = 599; depth >= 0; depth--)
    drawing +=
      "\n" +
      (depth === 0 ? "<" : " ".repeat(10 * depth - 1) + "/") +
      (depth + 1) +
      (depth === 599 ? ":" : ".") +
      "\n";
  const nodes = parseDrawing(drawing + "\nEnter an integer value: ");
  assert.equal(nodes.length, 600);
  assert.ok(nodes.every((node, i) => node.depth === i && node.parent === i - 1));
});

test("the newest node is the one that shifts the ascending order", () => {
  const before = parseDrawing(worked.replace("\n                             /50:\n", ""));
  const after = parseDrawing(worked);
  assert.equal(newestNode(before, after), 3); // the second 50, right of 40
  assert.equal(newestNode(after, after), -1);
  assert.equal(newestNode([], parseDrawing("\n<7:\n")), 0);
  // 50, 70, then 60: the newest is neither the largest nor the smallest.
  const fifty70 = parseDrawing("\n         /70:\n\n<50.\n"),
    with60 = parseDrawing("\n         /70`\n\n                   \\60:\n\n<50.\n");
  assert.deepEqual(shape(with60), ["50@0^-", "60@2^70", "70@1^50"]);
  assert.equal(newestNode(fifty70, with60), 1);
});

const encoder = new TextEncoder();
const header = "\nPrinting Tree (Vedaz) ****************\n";
const insertion = (listing, drawing) => `${listing}${header}${drawing}\nEnter an integer value: `;

// Drawings read from a transcript, as the session keeps them: each write put there first.
function kept(transcript = new Scrollback()) {
  const drawings = new Drawings();
  drawings.clear(transcript);
  drawings.write = (bytes, offset, length, ends) => {
    const place = transcript.end;
    transcript.append(bytes, offset, length);
    drawings.add(bytes, offset, length, ends, place);
  };
  return drawings;
}

test("keeps the newest complete drawing and the one before, whatever the writes", () => {
  const output =
    "Quillmere (Solution)\nEnter any positive number to insert it (then hit return) \n" +
    "\nEnter an integer value: " +
    insertion("50, ", "\n<50:\n") +
    "That's not an integer - please try again: " +
    insertion("50, 70, ", "\n         /70:\n\n<50.\n") +
    insertion("30, 50, 70, ", "\n         /70:\n\n<50<\n\n         \\30:\n");
  // Written as the module writes: whole lines at a time, a header always at the end of a
  // write and a prompt always ending one; each line alone, or two at a time.
  const bytes = encoder.encode(output);
  const lineEnds = [...bytes.keys()].filter((i) => bytes[i] === 10).map((i) => i + 1);
  const writeEnds = [
    ...lineEnds,
    ...[...output.matchAll(/: (?!\n)/g)].map((match) => match.index + 2),
  ].sort((a, b) => a - b);
  for (const every of [1, 2]) {
    const drawings = kept();
    let from = 0;
    writeEnds.forEach((end, i) => {
      const write = output.slice(from, end);
      if ((i + 1) % every !== 0 && !write.endsWith("****\n") && !write.endsWith(": ")) return;
      drawings.write(bytes, from, end - from, [end - from]);
      from = end;
    });
    drawings.write(bytes, from, bytes.length - from, [bytes.length - from]);
    // And all of it in one batch, each write's end said.
    const batched = kept();
    batched.write(bytes, 0, bytes.length, writeEnds);
    assert.deepEqual(parseDrawing(batched.text(3)), parseDrawing(drawings.text(3)));
    assert.equal(batched.count, 3);
    const size = every;
    const newest = drawings.newestComplete(true);
    assert.equal(newest, 3);
    assert.deepEqual(
      shape(parseDrawing(drawings.text(3))),
      ["30@1^50", "50@0^-", "70@1^50"],
      `writes of ${size}`,
    );
    assert.deepEqual(shape(parseDrawing(drawings.text(2))), ["50@0^-", "70@1^50"]);
    assert.equal(drawings.newestComplete(false), 3, "a prompt ends a drawing");
    // While the program runs, the newest drawing may not be finished.
    const started = encoder.encode("20, 30, 50, 70, " + header + "\n         /70:\n");
    drawings.write(started, 0, started.length, [started.indexOf(42) + 17, started.length]);
    assert.equal(drawings.newestComplete(false), 3);
    assert.equal(drawings.text(1), null);
    assert.deepEqual(shape(parseDrawing(drawings.text(2))), ["50@0^-", "70@1^50"]);
  }
});

test("a flood of refused lines after a drawing takes no memory, and the drawing stays", () => {
  // A transcript of 1,000 lines in a ring of 1 MiB: the flood's 9 MiB must not make it grow.
  const transcript = new Scrollback({ keptLines: 1000, ringBytes: 1 << 20 });
  const drawings = kept(transcript);
  for (const line of insertion("5, ", "\n<5:\n").split(/(?<=\n)/)) {
    // a line a write
    const bytes = encoder.encode(line);
    drawings.write(bytes, 0, bytes.length, [bytes.length]);
  }
  const retry = encoder.encode("That's not an integer - please try again: "),
    echo = encoder.encode("abc\n");
  for (let i = 0; i < 200000; i++) {
    drawings.write(retry, 0, retry.length, [retry.length]);
    drawings.write(echo, 0, echo.length, [echo.length]); // the typed line, as echoed
  }
  assert.equal(transcript.ring.capacity, 1 << 20);
  const copied = drawings.kept.reduce((sum, drawing) => sum + (drawing.bytes?.length ?? 0), 0);
  assert.ok(copied <= 1 << 16, `${copied} bytes copied`);
  assert.deepEqual(shape(parseDrawing(drawings.text(drawings.newestComplete(true)))), ["5@0^-"]);
  // The next drawing is read from the transcript again.
  const next = encoder.encode(insertion("5, 7, ", "\n         /7:\n\n<5.\n"));
  drawings.write(next, 0, next.length, [next.indexOf(42) + 17, next.length]);
  assert.equal(drawings.kept[drawings.count % 3].bytes, null);
  assert.deepEqual(shape(parseDrawing(drawings.text(drawings.newestComplete(true)))), [
    "5@0^-",
    "7@1^5",
  ]);
});

test("drawings are read whole where the transcript's ring wraps", () => {
  // Kept lines that fit in the ring, which the held drawings go past: it wraps under them.
  const transcript = new Scrollback({ keptLines: 200, ringBytes: 1 << 20 });
  const drawings = kept(transcript);
  // A chain of n right children, as the program draws it.
  const chain = (n) =>
    Array.from({ length: n }, (_, i) => {
      const depth = n - 1 - i;
      const prefix = depth === 0 ? "<" : " ".repeat(10 * depth - 1) + "/";
      return `\n${prefix}${depth + 1}${depth === n - 1 ? ":" : "."}\n`;
    }).join("");
  let across = 0;
  for (let n = 100; n < 140; n++) {
    const bytes = encoder.encode(insertion("", chain(n)));
    drawings.write(bytes, 0, bytes.length, [bytes.indexOf(42) + 17, bytes.length]);
    const { from, to } = drawings.kept[drawings.count % 3];
    if (transcript.ring.stretches(from, to).length === 2) across++;
    const nodes = parseDrawing(drawings.text(drawings.newestComplete(true)));
    assert.equal(nodes.length, n);
    assert.ok(nodes.every((node, i) => node.depth === i && node.parent === i - 1));
    if (n > 100) assert.equal(parseDrawing(drawings.text(drawings.count - 1)).length, n - 1);
  }
  assert.equal(transcript.ring.capacity, 1 << 20);
  assert.ok(across > 0, "no drawing lay across the wrap");
});
