// A session as the page has it, under Node with the real module and the page's own pacing
// and scheduler, with no page: typed into, stepped back and forth and ended, every event on
// the way as the views get it.
//
//   QUILLMERE_MODULE=build/web/quillmere.wasm node --test
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { Frames } from "../../web/frames.js";
import { Pacing } from "../../web/pacing.js";
import { Session } from "../../web/session.js";

globalThis.requestAnimationFrame ??= (job) => setTimeout(() => job(performance.now()), 16);

const module = await WebAssembly.compile(fs.readFileSync(process.env.QUILLMERE_MODULE));
const encoder = new TextEncoder(),
  decoder = new TextDecoder();
const prompt = "\nEnter an integer value: ";
const retry = "That's not an integer - please try again: ";
const opening =
  "Quillmere (Solution)\nEnter any positive number to insert it (then hit return) \n" + prompt;

// A session paced as the page paces it, its events written down as the views would take
// them: output as text (consecutive writes as one), a tree as its values and the newest.
function recorded(t) {
  const session = new Session(() => module),
    frames = new Frames();
  new Pacing(frames, session, { screen: () => {}, pictureCost: () => 0 });
  // Their message channels would keep Node running, after a failure too.
  t.after(() => {
    session.program?.stop();
    frames.channel.port1.close();
  });
  const events = [];
  const tree = (nodes) => nodes.map((node) => node.value).join(" ");
  const record = {
    started: () => ["started"],
    output: (bytes, offset, length) => [
      "output",
      decoder.decode(bytes.slice(offset, offset + length)),
    ],
    running: (resumed) => ["running", resumed],
    waiting: () => ["waiting"],
    drawn: ({ number, tree: nodes, newest }) => ["drawn", number, tree(nodes), newest],
    shown: ({ nodes, newest, step }) => ["shown", tree(nodes), newest, step],
    state: (state) => ["state", state],
    prompt: (text) => ["prompt", text],
    said: (words) => ["said", words],
    ended: (reason) => ["ended", reason],
  };
  let settled = null;
  for (const [event, entry] of Object.entries(record))
    session.on(event, (...detail) => {
      const [name, ...rest] = entry(...detail);
      const last = events.at(-1);
      if (name === "output" && last?.[0] === "output") last[1] += rest[0];
      else events.push([name, ...rest]);
      if (name === "state" && rest[0] !== "running") settled?.();
    });
  return {
    session,
    // The events since the last call, once the session has settled again.
    settled: () =>
      new Promise((resolve) => (settled = resolve))
        .then(() => events.splice(0))
        .then(
          (seen) =>
            // what follows the state in the same turn (the prompt and the answer)
            new Promise((resolve) => setTimeout(() => resolve([...seen, ...events.splice(0)]))),
        ),
    typed: (text) => session.type(encoder.encode(text)),
    events,
  };
}

test("a session typed into, stepped back and forth, and ended", async (t) => {
  const run = recorded(t);
  const ended = run.session.start();
  assert.deepEqual(await run.settled(), [
    ["started"],
    ["shown", "", -1, null],
    ["output", opening],
    ["waiting"],
    ["state", "waiting"],
    ["prompt", prompt.slice(1)],
  ]);

  // Each insertion: its echo, the program's answer, the drawing read, the tree shown, and
  // the words said. A refused line draws nothing: the retry text alone is said, and names
  // the field. The second 50 goes left at 50, then right at 30, as equal values do.
  const header = "\nPrinting Tree (Vedaz) ****************\n";
  const typed = [
    ["50", `50, ${header}\n<50:\n`, [1, "50", 0], [1, 1], "Inserted 50: 50. 50 is the root."],
    [
      "30",
      `30, 50, ${header}\n<50\`\n\n         \\30:\n`,
      [2, "30 50", 0],
      [2, 2],
      "Inserted 30: 30, 50. 30 ≤ 50: left; placed left of 50.",
    ],
    [
      "70",
      `30, 50, 70, ${header}\n         /70:\n\n<50<\n\n         \\30:\n`,
      [3, "30 50 70", 2],
      [3, 3],
      "Inserted 70: 30, 50, 70. 70 > 50: right; placed right of 50.",
    ],
    ["abc", retry, null, null, retry.trim()],
    [
      "50",
      `30, 50, 50, 70, ${header}\n         /70:\n\n<50<\n\n                   /50:\n\n` +
        "         \\30.\n",
      [4, "30 50 50 70", 1],
      [4, 4],
      "Inserted 50: 30, 50, 50, 70. 50 ≤ 50: left; 50 > 30: right; placed right of 30.",
    ],
  ];
  for (const [value, output, drawn, step, said] of typed) {
    run.typed(`${value}\n`);
    const [, tree, newest] = drawn ?? [];
    assert.deepEqual(
      await run.settled(),
      [
        ["output", `${value}\n`],
        ["running", true],
        ["output", drawn ? output + prompt : output],
        ["waiting"],
        ...(drawn
          ? [
              ["drawn", ...drawn],
              ["shown", tree, newest, step],
            ]
          : []),
        ["state", "waiting"],
        ["prompt", drawn ? prompt.slice(1) : retry],
        ["said", said],
      ],
      value,
    );
  }

  // Back to step 2 and forward again: each step's tree at once, the newest of it marked.
  const stepped = (k) => {
    run.session.show(k);
    return [run.session.step, ...run.events.splice(0)];
  };
  assert.deepEqual(stepped(2), [2, ["shown", "30 50", 0, [2, 4]]]);
  assert.deepEqual(stepped(3), [3, ["shown", "30 50 70", 2, [3, 4]]]);
  assert.deepEqual(stepped(4), [4, ["shown", "30 50 50 70", 1, [4, 4]]]);
  // A step out of range goes to the nearest there is; an empty number field, to the latest.
  assert.deepEqual(stepped(99), [4, ["shown", "30 50 50 70", 1, [4, 4]]]);
  assert.deepEqual(stepped(-3), [1, ["shown", "50", 0, [1, 4]]]);
  assert.deepEqual(stepped(0), [4, ["shown", "30 50 50 70", 1, [4, 4]]]);

  // Held at step 2, new output is read but leaves the step where it is.
  run.session.show(2);
  run.session.hold(true);
  run.events.splice(0);
  run.typed("20\n");
  const held = await run.settled();
  assert.deepEqual(
    held.filter(([name]) => ["drawn", "shown"].includes(name)),
    [["drawn", 5, "20 30 50 50 70", 0]],
  );
  assert.equal(run.session.step, 2);
  run.session.hold(false);
  assert.deepEqual(stepped(2), [2, ["shown", "30 50", 0, [2, 5]]]);

  // The end of input ends the program, and with it the session.
  run.session.endInput();
  assert.equal(await ended, undefined);
  assert.deepEqual(await run.settled(), [
    ["running", true],
    ["ended", "The session has ended: the input ended, and the program exited with status 0."],
    ["state", "ended"],
  ]);
});

test("a session started again forgets the last, and a stopped one says so", async (t) => {
  const run = recorded(t);
  run.session.start();
  await run.settled();
  run.typed("5\n6\n");
  await run.settled();
  assert.equal(run.session.drawn.number, 2);

  run.session.start();
  const again = await run.settled();
  assert.deepEqual(again.slice(0, 2), [["started"], ["shown", "", -1, null]]);
  assert.deepEqual(
    [run.session.drawn.number, run.session.step, run.session.births.count],
    [0, 0, 0],
  );
  // The new session says its own answers.
  run.typed("5\n");
  assert.deepEqual((await run.settled()).at(-1), ["said", "Inserted 5: 5. 5 is the root."]);

  run.session.stop();
  assert.deepEqual(await run.settled(), [
    ["ended", "The session has ended: the program was stopped."],
    ["state", "ended"],
  ]);
});

test("progress counts from the input that found the program waiting", async (t) => {
  const run = recorded(t);
  run.session.start();
  await run.settled();
  run.typed("1\n2\n3\n");
  await run.settled();
  assert.deepEqual(run.session.progress, { read: 3, sent: 3 });
  run.typed("4\n5\n");
  assert.equal(run.session.progress.sent, 2);
  await run.settled();
  assert.deepEqual(run.session.progress, { read: 2, sent: 2 });
  run.session.stop();
});

test("after End input, what is typed is refused: not echoed, read, nor kept", async (t) => {
  const run = recorded(t);
  run.session.start();
  await run.settled();
  const paste = Array.from({ length: 2000 }, (_, i) => `${i % 50}\n`).join("");
  run.typed(paste);
  run.session.endInput();
  // The paste is still being read when 7 is typed.
  assert.equal(run.session.progress.read < 2000, true);
  assert.equal(run.typed("99\n"), false);
  const seen = await run.settled();
  assert.equal(seen.filter(([name, text]) => name === "output" && text.includes("99")).length, 0);
  assert.equal(await run.session.program.typed().text(), paste);
  assert.equal(run.session.drawn.number, 2000);
});

test("the comparisons are walked across steps, each on the tree the value met", async (t) => {
  const run = recorded(t);
  run.session.start();
  await run.settled();
  run.typed("50\n30\n40\n");
  await run.settled();
  const walked = [];
  run.session.on("shown", ({ nodes, step, walk }) =>
    walked.push([step[0], nodes.map((node) => node.value).join(" "), walk?.compared, walk?.words]),
  );
  const session = run.session;
  session.show(1);
  walked.length = 0;
  for (let k = 0; k < 7; k++) session.nextComparison();
  assert.deepEqual(walked, [
    [1, "50", -1, "the tree is empty: 50 is the root"],
    [2, "50", 0, "30 ≤ 50: go left"],
    [2, "30 50", -1, "placed left of 50"],
    [3, "30 50", 1, "40 ≤ 50: go left"],
    [3, "30 50", 0, "40 > 30: go right"],
    [3, "30 40 50", -1, "placed right of 30"],
  ]);
  assert.equal(session.canGo(1), false, "nothing after the last");
  walked.length = 0;
  for (let k = 0; k < 3; k++) session.previousComparison();
  assert.deepEqual(
    walked.map(([step, , , words]) => [step, words]),
    [
      [3, "40 > 30: go right"],
      [3, "40 ≤ 50: go left"],
      [2, "placed left of 50"],
    ],
  );
  session.show(1);
  assert.equal(session.canGo(-1), true, "a whole step goes back to its own last comparison");
  session.previousComparison();
  assert.equal(session.canGo(-1), false, "nothing before the first");
  // New output shows the latest tree whole again.
  run.typed("45\n");
  await run.settled();
  assert.deepEqual(walked.at(-1).slice(0, 3), [4, "30 40 45 50", undefined]);
  run.session.stop();
});
