// The picture's layout across, on trees read from the program's own drawings: ascending
// order left to right, each level's values apart, each child to its own side, and no wider
// than the longest chain of those rules asks.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import test from "node:test";

import { parseDrawing } from "../../web/tree.js";
import { columns } from "../../web/layout.js";

const rules = { across: 44, slant: 9, nudge: 2 };

// The tree after the last of these values, as the native program draws it.
function tree(values) {
  const output = execFileSync(process.env.QUILLMERE_NATIVE ?? "build/quillmere", {
    input: values.map((v) => `${v}\n`).join(""),
  }).toString();
  const last = output.lastIndexOf("Printing Tree");
  return parseDrawing(output.slice(output.indexOf("\n", last) + 1));
}

function broken(nodes, x) {
  const faults = [];
  nodes.forEach((node, i) => {
    if (i > 0 && !(x[i] >= x[i - 1] + rules.nudge - 1e-9))
      faults.push(`${node.value} not right of the one before`);
    if (node.parent >= 0) {
      const side = node.side === "/" ? 1 : -1;
      if (!(side * (x[i] - x[node.parent]) >= rules.slant - 1e-9))
        faults.push(`${node.value} not to its side of ${nodes[node.parent].value}`);
    }
    const before = nodes.findLastIndex((other, j) => j < i && other.depth === node.depth);
    if (before >= 0 && !(x[i] - x[before] >= rules.across - 1e-9))
      faults.push(`${node.value} too near ${nodes[before].value} on its level`);
  });
  return faults;
}

let seed = 12345;
const random = (below) => (seed = (seed * 48271) % 2147483647) % below;

test("random trees keep every rule, and are far narrower than a column a node", () => {
  for (let t = 0; t < 60; t++) {
    const count = 1 + random(80);
    const nodes = tree(Array.from({ length: count }, () => random(1000)));
    const x = columns(nodes, rules);
    assert.deepEqual(broken(nodes, x), [], `tree ${t} of ${count} values`);
    assert.equal(x[0], 0);
    if (count >= 40)
      assert.ok(x.at(-1) < 0.5 * (count - 1) * rules.across, `tree ${t}: ${x.at(-1)}`);
  }
});

test("shapes whose widths are known", () => {
  for (const [name, values, width] of [
    ["one node", [5], 0],
    ["a rising chain: a slant a level", [1, 2, 3, 4, 5], 4 * rules.slant],
    ["a falling chain", [5, 4, 3, 2, 1], 4 * rules.slant],
    ["equal values, all to the left", [7, 7, 7], 2 * rules.slant],
    [
      "a full tree of seven: its leaves a level's spacing apart",
      [4, 2, 6, 1, 3, 5, 7],
      3 * rules.across,
    ],
  ]) {
    const nodes = tree(values);
    const x = columns(nodes, rules);
    assert.deepEqual(broken(nodes, x), [], name);
    assert.equal(x.at(-1), width, name);
  }
});

test("a parent sits between its children where there is room", () => {
  const nodes = tree([4, 2, 6, 1, 3, 5, 7]);
  const x = columns(nodes, rules);
  for (const [parent, left, right] of [
    [3, 1, 5],
    [1, 0, 2],
    [5, 4, 6],
  ])
    assert.equal(x[parent], (x[left] + x[right]) / 2, nodes[parent].value);
});

test("no nodes", () => {
  assert.deepEqual(columns([], rules), []);
});
