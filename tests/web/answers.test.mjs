// What the page says aloud once the program waits: its answer in words, from its own output.
import assert from "node:assert/strict";
import test from "node:test";

import { answer, wayInWords } from "../../web/answers.js";
import { parseDrawing } from "../../web/tree.js";

import { worked } from "./worked.mjs";

const prompt = "Enter an integer value: ",
  retry = "That's not an integer - please try again: ";
const chain = (count) => {
  // count values ascending, each the right child of the one before
  let drawing = "";
  for (let depth = count - 1; depth >= 0; depth--)
    drawing +=
      "\n" +
      (depth === 0 ? "<" : " ".repeat(10 * depth - 1) + "/") +
      (depth + 1) +
      (depth === count - 1 ? ":" : ".") +
      "\n";
  return parseDrawing(drawing);
};

test("an insertion is said with the new listing; a refusal with its retry text", () => {
  const tree = parseDrawing("\n         /70:\n\n<50<\n\n         \\30:\n");
  const cases = [
    [prompt, tree, 0, "Inserted 30: 30, 50, 70. 30 ≤ 50: left; placed left of 50."],
    [prompt, tree, 2, "Inserted 70: 30, 50, 70. 70 > 50: right; placed right of 50."],
    [retry, tree, 0, "That's not an integer - please try again:"],
    [prompt, [], -1, ""], // nothing inserted yet
    [prompt, chain(2), 1, "Inserted 2: 1, 2. 2 > 1: right; placed right of 1."],
  ];
  for (const [waitingOn, nodes, newest, said] of cases)
    assert.equal(answer(waitingOn, nodes, newest), said);
});

test("a long listing is said around the new value, with its size and range", () => {
  assert.equal(
    answer(prompt, chain(600), 299),
    "Inserted 300, value 300 of 600, from 1 to 600: … 298, 299, 300, 301, 302 …. " +
      "300 > 1: right; 300 > 2: right; 300 > 3: right; … 293 more …; 300 > 297: right; 300 > 298: right; " +
      "300 > 299: right; placed right of 299.",
  );
  // Twenty values are said whole; the twenty-first is the first said around the new one.
  assert.equal(
    answer(prompt, chain(20), 19).startsWith(
      `Inserted 20: ${Array.from({ length: 20 }, (_, i) => i + 1).join(", ")}. `,
    ),
    true,
  );
  assert.equal(
    answer(prompt, chain(21), 20).startsWith(
      "Inserted 21, value 21 of 21, from 1 to 21: … 19, 20, 21 ….",
    ),
    true,
  );
});

test("the way down says each comparison, equal values to the left, and where the value was placed", () => {
  // After 50, 30, 70, 20, 40, 60, 80 and 50 again: the second 50, right of 40.
  const tree = parseDrawing(worked);
  assert.equal(
    wayInWords(tree, 3),
    "50 ≤ 50: left; 50 > 30: right; 50 > 40: right; placed right of 40",
  );
  assert.equal(wayInWords(tree, 7), "80 > 50: right; 80 > 70: right; placed right of 70");
  assert.equal(wayInWords(tree, 4), "50 is the root");
  assert.equal(wayInWords(tree, -1), "");
});

test("a long way down is said by its ends", () => {
  // Eight steps are said whole; nine by their ends.
  assert.equal(
    wayInWords(chain(9), 8),
    [...Array(8).keys()].map((i) => `9 > ${i + 1}: right`).join("; ") + "; placed right of 8",
  );
  assert.equal(
    wayInWords(chain(10), 9),
    "10 > 1: right; 10 > 2: right; 10 > 3: right; … 3 more …; 10 > 7: right; " +
      "10 > 8: right; 10 > 9: right; placed right of 9",
  );
});
