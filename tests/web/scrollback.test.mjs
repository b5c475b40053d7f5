// The screen's scrollback: what it keeps, what it drops and counts, and rows read back
// whole across its chunks.
import assert from "node:assert/strict";
import test from "node:test";

import { Scrollback } from "../../web/scrollback.js";

const encoder = new TextEncoder();
const append = (back, text) => {
  const bytes = encoder.encode(text);
  back.append(bytes, 0, bytes.length);
};
// As the program's batches come: written where the scrollback's room is, then appended.
const staged = (back, text) => {
  const bytes = encoder.encode(text);
  for (let at = 0; at < bytes.length;) {
    const room = back.room(),
      part = bytes.subarray(at, at + room.length);
    room.set(part);
    back.append(room, 0, part.length);
    at += part.length;
  }
};

test("keeps the most recent lines and counts the ones it drops", () => {
  const back = new Scrollback({ keptLines: 10000 });
  let text = "";
  for (let i = 0; i < 25000; i++) text += `line ${i}\n`;
  append(back, text.slice(0, 100)); // in two pieces, the cut inside a line
  append(back, text.slice(100) + "Enter an integer value: ");
  assert.equal(back.dropped, 15000);
  assert.equal(back.rows, 10001);
  const kept = text.split("\n").slice(15000).join("\n") + "Enter an integer value: ";
  assert.equal(back.text(), kept);
  assert.equal(back.row(0), "line 15000");
  assert.equal(back.row(10000), "Enter an integer value: ");
});

test("a session with fewer lines than the cap is kept whole", () => {
  const back = new Scrollback();
  append(back, "Quillmere (Solution)\n\nEnter an integer value: ");
  append(back, "50\n");
  assert.equal(back.dropped, 0);
  assert.equal(back.text(), "Quillmere (Solution)\n\nEnter an integer value: 50\n");
  assert.equal(back.row(back.rows - 1), "");
});

test("rows longer than the ring, and rows across its wrap, read back whole", () => {
  const back = new Scrollback({ ringBytes: 1 << 20 });
  append(back, "x".repeat((1 << 20) - 100) + "\n");
  const long = "7".repeat(3 << 20); // the ring grows for it
  const lines = ["short", long, "x".repeat((1 << 20) - 3), "after"];
  append(back, lines.join("\n"));
  assert.deepEqual(
    [1, 2, 3, 4].map((i) => back.row(i)),
    lines,
  );
  assert.equal(back.widest, long.length);
});

test("the widest line is found again once it is dropped", () => {
  const back = new Scrollback({ keptLines: 3 });
  append(back, "x".repeat(500) + "\nab\nabcd\nabc\n");
  assert.equal(back.widest, 4);
  assert.equal(back.dropped, 1);
});

test("lines too large for the byte cap: as many as fit, the newest always", () => {
  const back = new Scrollback({ keptLines: 10000, keptBytes: 5 << 20 });
  for (let i = 0; i < 40; i++) append(back, `${i % 10}`.repeat(2 << 20) + "\n");
  assert.equal(back.rows, 3); // two lines of 2 MiB, and the empty line being written
  assert.equal(back.dropped, 38);
  assert.equal(back.row(1), "9".repeat(2 << 20));
  assert.equal(back.ring.capacity, 16 << 20, "the ring holds what is kept, not all that came");
  // A line that alone passes the cap is still shown: the newest line always stays.
  append(back, "7".repeat(6 << 20) + "\n");
  assert.equal(back.rows, 2);
  assert.equal(back.row(0), "7".repeat(6 << 20));
});

test("read between appends of any size, it keeps and counts as the whole text says", () => {
  let seed = 7;
  const random = (n) => (seed = (seed * 48271) % 2147483647) % n;
  // Lines up to a few kilobytes, in a ring of 64 KiB: it wraps, and grows, many times.
  for (const [way, put] of Object.entries({ copied: append, staged }))
    for (const keptLines of [1, 3, 50]) {
      const back = new Scrollback({ keptLines, ringBytes: 1 << 16 });
      let whole = "";
      for (let round = 0; round < 300; round++) {
        let piece = "";
        for (let n = random(4 * keptLines); n > 0; n--)
          piece += "x".repeat(random(random(8) ? 5 : 3000)) + (random(3) ? "\n" : "");
        put(back, piece);
        whole += piece;
        if (random(2)) continue; // read only now and then, as frames do
        const lines = whole.split("\n");
        const kept = Math.min(lines.length, keptLines + 1);
        assert.equal(
          back.text(),
          lines.slice(-kept).join("\n"),
          `${way}, kept ${keptLines}, round ${round}`,
        );
        assert.equal(back.dropped, lines.length - kept);
        assert.equal(back.widest, Math.max(...lines.slice(-kept).map((line) => line.length)));
      }
    }
});
