// The status line's one owner: who said a message, who may take it back, and how long it
// lasts; a link that cannot be typed says so into the session it opens; the live region
// says each answer once, the same words again included.
import assert from "node:assert/strict";
import test from "node:test";

import { LinkInput, readLink } from "../../web/share.js";
import { LiveRegion, Status } from "../../web/status.js";

const line = () => {
  const element = { textContent: "" };
  return { element, status: new Status(element) };
};

test("a message is taken back only by whoever said it, and goes with its session", () => {
  // Each case: what is done, in order, and what the line then says.
  const cases = [
    [
      [
        ["say", "saving", "Saving…"],
        ["clear", "share"],
      ],
      "Saving…",
    ],
    [
      [
        ["say", "saving", "Saving…"],
        ["clear", "saving"],
      ],
      "",
    ],
    [
      [
        ["say", "saving", "Saving…"],
        ["say", "share", "Copied."],
        ["clear", "saving"],
      ],
      "Copied.",
    ],
    [[["say", "files", "a.txt: not text"], ["newSession"]], ""],
    [
      [["say", "session", "Ended."], ["newSession"], ["say", "files", "b.txt: not text"]],
      "b.txt: not text",
    ],
  ];
  for (const [steps, shown] of cases) {
    const { element, status } = line();
    for (const [what, ...args] of steps) status[what](...args);
    assert.equal(element.textContent, shown, JSON.stringify(steps));
  }
});

test("a link that is not percent-encoded says so through the session it opens, then goes", () => {
  const { element, status } = line();
  const link = new LinkInput(readLink("#input=50%0A%E0%A4%A", status).input);
  assert.equal(link.pending, false);
  const said = "The link's input is not percent-encoded text: nothing was typed.";
  assert.equal(element.textContent, said);
  status.newSession(); // the page's first session starts
  assert.equal(element.textContent, said);
  status.newSession(); // Start again
  assert.equal(element.textContent, "");
  assert.deepEqual(
    [new LinkInput(readLink("#input=50%0A30", status).input).next(), element.textContent],
    ["50\n", ""],
  );
});

test("the live region says the same words again as a change", (t) => {
  // Its timer, run by hand: Node's mock timers differ from one version to the next.
  const later = [],
    setTimeoutBefore = globalThis.setTimeout;
  globalThis.setTimeout = (job) => later.push(job);
  t.after(() => (globalThis.setTimeout = setTimeoutBefore));
  const element = { textContent: "" },
    region = new LiveRegion(element),
    seen = [];
  for (const words of ["Inserted 5: 5.", "Inserted 5: 5."]) {
    region.say(words);
    seen.push(element.textContent);
    later.shift()();
    seen.push(element.textContent);
  }
  assert.deepEqual(seen, ["", "Inserted 5: 5.", "", "Inserted 5: 5."]);
});
