// Running the program as the page does, under Node with the real module: the reads when the
// host holds more than the program asks for at once, and Save output's bytes against the
// native program's, across its chunks, past 16 MiB, and for sessions stopped or ended.
//
//   QUILLMERE_MODULE=build/web/quillmere.wasm QUILLMERE_NATIVE=build/quillmere node --test
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import test from "node:test";

import { Drawings } from "../../web/drawing.js";
import { parseDrawing } from "../../web/tree.js";
import { Program } from "../../web/program.js";
import { Scrollback } from "../../web/scrollback.js";

const module = await WebAssembly.compile(fs.readFileSync(process.env.QUILLMERE_MODULE));
const native = (input) => execFileSync(process.env.QUILLMERE_NATIVE, { input, maxBuffer: 1 << 30 });
const encoder = new TextEncoder();

// A session as the page runs one: each line sent as typed, everything written kept.
// With stopAfter, Stop is pressed once that many bytes have come.
function session(stopAfter = Infinity) {
  const parts = [],
    drawings = new Drawings(),
    transcript = new Scrollback();
  drawings.clear(transcript);
  let waited = null,
    written = 0;
  const program = new Program(module, {
    output: (bytes, offset, length, ends) => {
      parts.push(bytes.slice(offset, offset + length));
      const place = transcript.end;
      transcript.append(bytes, offset, length);
      drawings.add(bytes, offset, length, ends, place);
      written += length;
      if (written >= stopAfter) program.stop();
    },
    error: () => {},
    waiting: () => waited?.(),
    running: () => {},
  });
  const status = program.start();
  return {
    program,
    drawings,
    status,
    output: () => Buffer.concat(parts),
    // Resolves once the program has read every line sent and waits for more.
    idle: () =>
      new Promise((resolve) => {
        waited = resolve;
        if (program.waiting) resolve();
      }),
    send: (text) => program.send(encoder.encode(text)),
  };
}

const saved = async (program) => Buffer.from(await (await program.savedOutput()).arrayBuffer());

test("a line far longer than the program reads at once loses nothing", async () => {
  const run = session();
  const input = "7".repeat(1000000) + "\n5\n";
  run.send(input); // one host read holds the whole line; the program takes 64 KiB at a time
  await run.idle();
  assert.deepEqual(run.output(), native(input));
  run.program.stop();
});

test("lines sent one by one read as the same input sent whole", async () => {
  const input = "50\n  abc def\n-\n+ 5\n70\n 12abc\n99999999999\n3.7\n-0 +8\n";
  const run = session();
  for (const line of input.split(/(?<=\n)/)) run.send(line);
  await run.idle();
  assert.deepEqual(run.output(), native(input));
  run.program.stop();
});

test("Save output past 16 MiB: every byte, across its parts", async () => {
  let input = "";
  for (let i = 1; i <= 250; i++) input += `${i}\n`;
  const expected = native(input);
  assert.ok(expected.length > 16 << 20, `${expected.length} bytes`);
  const run = session();
  run.send(input);
  await run.idle();
  assert.deepEqual(run.output(), expected);
  assert.deepEqual(await saved(run.program), expected);
  run.program.stop();
});

test("Save output of a session whose input ended, and of one stopped midway", async () => {
  const ended = session();
  ended.send("50\n30\nabc\n70\n");
  ended.program.endInput();
  assert.equal(await ended.status, 0);
  assert.deepEqual(await saved(ended.program), native("50\n30\nabc\n70\n"));
  // 5 and Ctrl-D, then Ctrl-D: the number ends only at the end of input, which Save output
  // must run the program to as well.
  const unfinished = session();
  unfinished.send("5");
  unfinished.program.endInput();
  assert.equal(await unfinished.status, 0);
  assert.deepEqual(await saved(unfinished.program), native("5"));

  // Stopped while it still had lines to read: Save output has what it wrote, no more.
  let lines = "";
  for (let i = 0; i < 1000; i++) lines += `${(i * 7919) % 1000}\n`;
  const stopped = session(5 << 20);
  stopped.send(lines);
  await new Promise((resolve) => setTimeout(resolve, 100));
  const written = stopped.output(),
    whole = native(lines);
  assert.ok(
    written.length > 0 && written.length < whole.length,
    `${written.length} of ${whole.length} bytes`,
  );
  assert.deepEqual(await saved(stopped.program), written);
  assert.deepEqual(written, whole.subarray(0, written.length));
});

test("the picture's reader finds the program's last drawing in the writes it makes", async () => {
  const run = session();
  const input = "50\n30\n70\nabc\n20\n40\n60\n80\n50\n";
  run.send(input);
  await run.idle();
  const output = native(input).toString();
  const last = output.slice(output.lastIndexOf("****\n") + 5);
  assert.equal(run.drawings.count, 8);
  assert.deepEqual(
    parseDrawing(run.drawings.text(run.drawings.newestComplete(true))),
    parseDrawing(last),
  );
  assert.equal(parseDrawing(run.drawings.text(7)).length, 7);
  run.program.stop();
});
