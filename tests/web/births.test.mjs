// Where each node was born, read from the program's own output, and the tree of any earlier
// step made from the latest: the same as the program's own drawing at that step.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { Births } from "../../web/births.js";
import { parseDrawing, treeAtStep } from "../../web/tree.js";
import { Program } from "../../web/program.js";

const module = await WebAssembly.compile(
  fs.readFileSync(process.env.QUILLMERE_MODULE ?? "build/web/quillmere.wasm"),
);

// The module run on these lines as the page runs it, its output handed to Births in the
// page's batches of whole writes; and all of that output.
async function session(lines) {
  const births = new Births(),
    parts = [];
  const program = new Program(module, {
    output(bytes, offset, length, ends) {
      parts.push(Buffer.from(bytes.slice(offset, offset + length)));
      births.add(bytes, offset, length, ends);
    },
    error() {},
    waiting() {},
    running() {},
  });
  const status = program.start();
  program.send(new TextEncoder().encode(lines.join("")));
  program.endInput();
  await status;
  return { births, output: Buffer.concat(parts) };
}

// Every drawing in the output, in order.
function drawings(output) {
  return output
    .toString()
    .split("Printing Tree (Vedaz) ****************\n")
    .slice(1)
    .map((text) => parseDrawing(text));
}

const shape = (nodes) =>
  nodes.map(
    ({ value, depth, parent }) => `${value}@${depth}^${parent < 0 ? "-" : nodes[parent].value}`,
  );

let seed = 4242;
const random = (below) => (seed = (seed * 48271) % 2147483647) % below;

test("each step's tree, made from the latest, is the program's own drawing at that step", async () => {
  for (const [name, lines] of [
    ["random values with many equal", Array.from({ length: 120 }, () => `${random(30)}\n`)],
    [
      "negative, signed and refused lines",
      ["5\n", "-3\n", "abc\n", "+7\n", "-3\n", "5\n", "-12\n", "x\n", "0\n"],
    ],
    ["a rising run", Array.from({ length: 40 }, (_, i) => `${i}\n`)],
    ["one value again and again", Array.from({ length: 25 }, () => "9\n")],
  ]) {
    const { births, output } = await session(lines);
    const all = drawings(output),
      steps = all.length;
    assert.equal(births.count, steps, name);
    const born = births.born(steps);
    for (let k = 1; k <= steps; k++) {
      const { nodes, newest } = treeAtStep(all.at(-1), born, k);
      assert.deepEqual(shape(nodes), shape(all[k - 1]), `${name}: step ${k}`);
      assert.equal(births.placeAt(k), newest, `${name}: the newest's place at step ${k}`);
      const before = k > 1 ? all[k - 2] : [];
      // the newest is the node that the drawing before lacked
      assert.ok(
        newest >= 0 &&
          shape(nodes)
            .filter((s, i) => i !== newest)
            .join() === shape(before).join(),
        `${name}: the newest at step ${k}`,
      );
    }
  }
});
