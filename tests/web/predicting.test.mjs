// The student's side of the page, on trees read from the program's own drawings: each
// comparison of the newest value's way down in words, the tree's figures, the empty places
// to pick from and whether a pick was right, and a lesson's link with its seeded values.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import test from "node:test";

import { comparisons, withoutNewest } from "../../web/comparisons.js";
import { figures } from "../../web/figures.js";
import { exerciseValues, lessonLink, readLesson } from "../../web/lesson.js";
import { Prediction, judge, placeable, places, withPlaces } from "../../web/predict.js";
import { newestNode, parseDrawing } from "../../web/tree.js";

// The tree after the last of these values as the native program draws it, and its newest node.
function after(values) {
  const output = execFileSync(process.env.QUILLMERE_NATIVE ?? "build/quillmere", {
    input: values.map((v) => `${v}\n`).join(""),
  }).toString();
  const drawings = output
    .split("Printing Tree (Vedaz) ****************\n")
    .slice(1)
    .map(parseDrawing);
  const nodes = drawings.at(-1) ?? [];
  return { nodes, newest: newestNode(drawings.at(-2) ?? [], nodes) };
}

const lesson = [50, 30, 70, 20, 40, 60, 80];
const encoder = new TextEncoder(),
  text = (bytes) => new TextDecoder().decode(bytes);

test("each comparison of the way down is said, on the tree before the value came", () => {
  const cases = [
    [[50], ["the tree is empty: 50 is the root"]],
    [
      [...lesson, 50],
      [
        "50 ≤ 50: go left (equal values go left)",
        "50 > 30: go right",
        "50 > 40: go right",
        "placed right of 40",
      ],
    ],
    [
      [7, 7, 7],
      [
        "7 ≤ 7: go left (equal values go left)",
        "7 ≤ 7: go left (equal values go left)",
        "placed left of 7",
      ],
    ],
    [
      [1, 2, 3, 4],
      ["4 > 1: go right", "4 > 2: go right", "4 > 3: go right", "placed right of 3"],
    ],
    [
      [-5, -10],
      ["-10 ≤ -5: go left", "placed left of -5"],
    ],
  ];
  for (const [values, words] of cases) {
    const { nodes, newest } = after(values);
    const walk = comparisons(nodes, newest);
    assert.deepEqual(
      walk.map((subStep) => subStep.words),
      words,
      values.join(" "),
    );
    // Each node compared with is in the tree the value met, and is the one the words name.
    const before = withoutNewest(nodes, newest);
    assert.deepEqual(before, after(values.slice(0, -1)).nodes);
    walk
      .slice(0, -1)
      .forEach(({ compared, words }) => assert.ok(words.includes(` ${before[compared].value}:`)));
    assert.equal(walk.at(-1).compared, -1);
  }
});

test("the figures of a step: values, levels, the newest's depth, the least height, comparisons", () => {
  const cases = [
    [[1], { values: 1, levels: 1, newestDepth: 0, least: 1, comparisons: 0 }],
    [[1, 2], { values: 2, levels: 2, newestDepth: 1, least: 2, comparisons: 1 }],
    [[1, 2, 3], { values: 3, levels: 3, newestDepth: 2, least: 2, comparisons: 3 }],
    [[1, 2, 3, 4], { values: 4, levels: 4, newestDepth: 3, least: 3, comparisons: 6 }],
    [[7, 7, 7], { values: 3, levels: 3, newestDepth: 2, least: 2, comparisons: 3 }],
    [lesson, { values: 7, levels: 3, newestDepth: 2, least: 3, comparisons: 10 }],
  ];
  for (const [values, expected] of cases) {
    const { nodes, newest } = after(values);
    assert.deepEqual(figures(nodes, newest), expected, values.join(" "));
  }
  assert.deepEqual(figures([], -1), {
    values: 0,
    levels: 0,
    newestDepth: null,
    least: 0,
    comparisons: 0,
  });
});

test("a tree of n values has n + 1 places, each its own column, named by where it hangs", () => {
  const { nodes } = after(lesson);
  const empty = places(nodes);
  assert.deepEqual(
    empty.map((place) => place.name),
    [20, 20, 40, 40, 60, 60, 80, 80].map((v, i) => `here: ${i % 2 ? "right" : "left"} of ${v}`),
  );
  assert.deepEqual(
    places([]).map((place) => place.name),
    ["here: the root"],
  );
  for (const values of [lesson, [7, 7, 7], [1, 2, 3, 4], [5]]) {
    const tree = after(values).nodes,
      all = withPlaces(tree);
    // Places and nodes alternate in ascending order, a place at each end.
    assert.deepEqual(
      all.map((node) => (node.place >= 0 ? "_" : node.value)).join(" "),
      ["_", ...tree.flatMap((node) => [node.value, "_"])].join(" "),
    );
    all.forEach((node) => {
      if (node.parent < 0) return;
      assert.equal(all[node.parent].place, -1, "a place hangs from a node");
      assert.equal(node.depth, all[node.parent].depth + 1);
    });
  }
});

test("a pick is judged from the program's drawing: right, or where the ways part", () => {
  const before = after(lesson).nodes,
    { nodes, newest } = after([...lesson, 50]);
  const named = (name) => places(before).find((place) => place.name === name);
  const cases = [
    ["here: right of 40", true, "Right: 50 goes there; it went right of 40."],
    [
      "here: left of 20",
      false,
      "Not there: at 30: 50 > 30, so right, not left; it went right of 40.",
    ],
    [
      "here: right of 80",
      false,
      "Not there: at 50: 50 ≤ 50, so left, not right (equal values go left); it went right of 40.",
    ],
    [
      "here: left of 40",
      false,
      "Not there: at 40: 50 > 40, so right, not left; it went right of 40.",
    ],
  ];
  for (const [name, right, words] of cases)
    assert.deepEqual(judge(before, named(name), nodes, newest), { right, words });
  const first = after([9]);
  assert.equal(
    judge([], places([])[0], first.nodes, first.newest).words,
    "Right: 9 goes there; it is the root.",
  );
});

test("Predict holds lines, asks for one value at a time, and scores each once", () => {
  assert.deepEqual(
    [
      "50\n",
      " +7 \n",
      "-0\n",
      "007\n",
      "abc\n",
      "1 2\n",
      "12abc\n",
      "2147483648\n",
      "-2147483648\n",
      "\n",
    ].map(placeable),
    ["50", "7", "0", "7", null, null, null, null, "-2147483648", null],
  );
  const predicting = new Prediction();
  const next = () => {
    const { send, asking } = predicting.next();
    return { send: text(send), asking };
  };
  predicting.on = true;
  predicting.hold(encoder.encode("50\nabc\n60\n"));
  assert.deepEqual(predicting.waiting, ["50", "60"]);
  assert.deepEqual(next(), { send: "", asking: true });
  const tree = after(lesson).nodes;
  assert.equal(text(predicting.pick(places(tree)[3], tree, 7)), "50\n");
  assert.deepEqual(next(), { send: "", asking: false }, "nothing more until the pick's drawing");
  const { nodes, newest } = after([...lesson, 50]);
  assert.equal(predicting.drawn(8, nodes, newest).right, true);
  assert.equal(predicting.drawn(8, nodes, newest), null, "scored once");
  assert.deepEqual(next(), { send: "abc\n", asking: false }, "a refused line goes as typed");
  assert.deepEqual(next(), { send: "", asking: true });
  predicting.pick(places(nodes)[0], nodes, 8);
  assert.equal(
    predicting.drawn(8, nodes, newest),
    null,
    "a drawing that is not the next scores nothing",
  );
  assert.equal(predicting.score, "Right first time: 1 of 1");
  predicting.hold(encoder.encode("5\n6"));
  assert.deepEqual(next(), { send: "", asking: true });
  predicting.on = false;
  predicting.putBack();
  assert.deepEqual(
    next(),
    { send: "5\n6", asking: false },
    "with Predict off, every held line goes, the one asked for first",
  );
  // A file's bytes that are not text go as they came.
  predicting.hold(new Uint8Array([0xff, 0x35, 10]));
  assert.deepEqual(predicting.next().send, new Uint8Array([0xff, 0x35, 10]));
});

test("a lesson's link: the same seed, the same values; a wrong link says what is wrong", () => {
  const exercise = { seed: 20270103, count: 20, from: 1, to: 99, repeat: false };
  const values = exerciseValues(exercise);
  assert.deepEqual(exerciseValues(exercise), values);
  assert.equal(new Set(values).size, 20);
  assert.ok(values.every((v) => Number.isInteger(v) && v >= 1 && v <= 99));
  assert.notDeepEqual(exerciseValues({ ...exercise, seed: 20270104 }), values);
  const repeated = exerciseValues({ ...exercise, repeat: true });
  assert.equal(new Set(repeated).size, 19);
  assert.deepEqual(
    exerciseValues({ seed: 1, count: 5, from: -2, to: 2, repeat: false }).sort(),
    [-1, -2, 0, 1, 2],
  );
  const link = lessonLink({ predict: true, exercise });
  assert.equal(link, "#predict&seed=20270103&count=20&from=1&to=99");
  assert.deepEqual(readLesson(link).values, values);
  assert.deepEqual(readLesson("#input=50%0A30%0A"), {
    input: "50\n30\n",
    predict: false,
    values: [],
    exercise: null,
    step: null,
  });
  assert.deepEqual(readLesson("#values=3,-1,2&step=2.1"), {
    input: "",
    predict: true,
    values: [3, -1, 2],
    exercise: null,
    step: { step: 2, sub: 1 },
  });
  const round = {
    input: "5 & 6\n",
    predict: true,
    values: [1, 2],
    exercise: null,
    step: { step: 3, sub: null },
  };
  assert.deepEqual(readLesson(lessonLink(round)), round);
  const wrong = [
    ["#input=%E0%A4%A", "not percent-encoded"],
    ["#predict&colour=red", "does not know (colour)"],
    ["#values=1,x,3", "values are not all whole numbers"],
    ["#values=2147483648", "values are not all whole numbers"],
    [`#values=${Array(1001).fill(1).join(",")}`, "more than 1000"],
    ["#seed=1&count=5&from=1&to=4", "fewer than 5 different values"],
    ["#seed=1&count=100000&from=1&to=9", "count is not"],
    ["#seed=-1&count=5&from=1&to=9", "seed is not"],
    ["#count=5&from=1&to=9", "seed is not"],
    ["#values=1&seed=1&count=1&from=1&to=9", "both listed and from a seed"],
    ["#predict&step=two", "step is not"],
  ];
  for (const [hash, words] of wrong) {
    const read = readLesson(hash);
    assert.ok(
      read.error?.includes(words) && read.error.endsWith("nothing was typed."),
      `${hash.slice(0, 40)}: ${read.error}`,
    );
  }
});
