// The ring's line feeds, counted and found sixty-four bytes at a time, as bytes are put or
// copied in from the stage: against a plain search, for every start and length around the
// ring's wrap and its blocks' edges.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import test from "node:test";

import { assembled, ByteRing } from "../../web/bytering.js";

test("counts every line feed and lists the last ones, across the wrap and the blocks", () => {
  let seed = 11;
  const bytes = Uint8Array.from({ length: 80 }, () =>
    (seed = (seed * 48271) % 2147483647) % 4 ? 55 : 10,
  );
  const blank = new Uint8Array(bytes.length);
  // Each way puts the first `length` bytes at `from` and says how many line feeds it found.
  const ways = {
    "put, then counted": (ring, from, length) => {
      ring.put(from, bytes, 0, length);
      return ring.lineFeeds(from, from + length);
    },
    "copied from the stage and counted at once": (ring, from, length) => {
      ring.stage.set(bytes.subarray(0, length));
      ring.putStaged(from, length);
      return ring.list(from);
    },
  };
  for (const [way, put] of Object.entries(ways))
    for (const kept of [1, 5, 100]) {
      const ring = new ByteRing(1 << 16, kept);
      for (let from = ring.capacity - 40; from < ring.capacity + 3; from++) {
        for (let length = 0; length <= bytes.length; length++) {
          const feeds = [];
          for (let i = 0; i < length; i++) if (bytes[i] === 10) feeds.push(from + i);
          const where = `${way}: ${kept} kept, from ${from}, ${length} bytes`;
          ring.put(from, blank, 0, blank.length);
          assert.equal(put(ring, from, length), feeds.length, where);
          const listed = feeds.slice(-kept);
          assert.deepEqual([...ring.places.subarray(0, listed.length)], listed, where);
          assert.deepEqual(ring.take(from, from + length), bytes.subarray(0, length), where);
        }
      }
    }
});

test("grows, keeping what it is asked to keep where it was", () => {
  const text = new TextEncoder().encode("one\ntwo\nthree\n");
  const capacity = 1 << 16;
  // Across the wrap, where nothing moves, and where all of it moves; to twice the size and more.
  for (const at of [capacity - 5, 100, capacity + 100, 3 * capacity - 7])
    for (const needed of [capacity + 1, 3 * capacity]) {
      const ring = new ByteRing(capacity, 10);
      ring.put(at, text, 0, text.length);
      ring.grow(at, at + text.length, needed);
      assert.ok(ring.capacity >= needed);
      assert.deepEqual(ring.take(at, at + text.length), text, `at ${at}, to ${ring.capacity}`);
      assert.equal(ring.lineFeeds(at, at + text.length), 3);
      assert.equal(ring.places[2], at + text.length - 1);
    }
});

test("the module is what bytering.wat assembles to", () => {
  const folder = mkdtempSync(join(tmpdir(), "bytering-"));
  try {
    const output = join(folder, "bytering.wasm");
    execFileSync(process.env.QUILLMERE_WASM_AS ?? "wasm-as", [
      "--enable-simd",
      new URL("../../web/bytering.wat", import.meta.url).pathname,
      "-o",
      output,
    ]);
    assert.equal(
      readFileSync(output).toString("base64"),
      assembled,
      "assemble web/bytering.wat again and put it in web/bytering.js",
    );
  } finally {
    rmSync(folder, { recursive: true });
  }
});
