// The picture's glide, on trees read from the program's own drawings: each node keeps its
// key from one insertion to the next, and a glide goes from where a node was to its place.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import test from "node:test";

import { Glide, glideMilliseconds, wayKeys } from "../../web/glide.js";
import { parseDrawing } from "../../web/tree.js";

// The tree after the last of these values as the native program draws it.
function after(values) {
  const output = execFileSync(process.env.QUILLMERE_NATIVE ?? "build/quillmere", {
    input: values.map((v) => `${v}\n`).join(""),
  }).toString();
  return parseDrawing(output.split("Printing Tree (Vedaz) ****************\n").at(-1));
}

const keyed = (nodes) => {
  const keys = wayKeys(nodes);
  return Object.fromEntries(nodes.map((node, i) => [`${node.value}@${node.depth}`, keys[i]]));
};

test("a node's key is its way down, the same after every later insertion", () => {
  const lesson = [50, 30, 70, 20, 40, 60, 80];
  assert.deepEqual(keyed(after(lesson)), {
    "20@2": "ll",
    "30@1": "l",
    "40@2": "lr",
    "50@0": "",
    "60@2": "rl",
    "70@1": "r",
    "80@2": "rr",
  });
  // An equal value goes left, under the node it equals: every other key stays.
  const grown = keyed(after([...lesson, 50, 35]));
  assert.deepEqual(grown, {
    ...keyed(after(lesson)),
    "50@3": "lrr",
    "35@3": "lrl",
  });
  // A chain, its parents after their children in ascending order.
  assert.deepEqual(wayKeys(after([5, 4, 3, 2, 1])), ["llll", "lll", "ll", "l", ""]);
});

test("a glide goes from where a node was to its place, slowing; a new node is there at once", () => {
  const to = (i) =>
    [
      [100, 40],
      [60, 80],
    ][i];
  const glide = new Glide(["", "l"], new Map([["", [0, 0]]]), to, 1000);
  assert.deepEqual(glide.at(0, glide.progress(1000)), [0, 0]);
  const half = glide.progress(1000 + glideMilliseconds / 2);
  assert.ok(half > 0.5 && half < 1, `eased: ${half}`);
  const [x, y] = glide.at(0, half);
  assert.ok(x > 50 && x < 100 && y > 20 && y < 40, `part of the way: ${x}, ${y}`);
  assert.deepEqual(glide.at(0, glide.progress(1000 + glideMilliseconds)), [100, 40]);
  assert.equal(glide.progress(5000), 1);
  assert.deepEqual(glide.at(1, 0), [60, 80], "the new node is at its place from the start");
});
