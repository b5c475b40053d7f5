// The field and the files opened or dropped after what it holds: what the program is sent,
// what stays in the field, and what the status line says, with stand-ins for the page's
// elements and a session that takes input until it has ended.
import assert from "node:assert/strict";
import test from "node:test";

import { Field } from "../../web/field.js";
import { openFiles } from "../../web/files.js";
import { Status } from "../../web/status.js";

const encoder = new TextEncoder(),
  decoder = new TextDecoder();

const file = (name, text) => {
  const bytes = encoder.encode(text);
  return { name, size: bytes.length, arrayBuffer: async () => bytes.buffer };
};

// The page around openFiles: the field holding `typed`, and a session whose input has
// ended once `ended` is set.
function page(typed) {
  const element = { textContent: "" };
  const elements = {
    button: new EventTarget(),
    chooser: Object.assign(new EventTarget(), { files: [], value: "", click() {} }),
    dropZone: new EventTarget(),
  };
  const field = { value: typed, disabled: false, focus() {} };
  const world = { sent: [], ended: false, field, element };
  openFiles(elements, field, new Status(element), (bytes) => {
    if (world.ended) return false;
    world.sent.push(decoder.decode(bytes));
    return true;
  });
  world.drop = async (...files) => {
    const event = Object.assign(new Event("drop", { cancelable: true }), {
      dataTransfer: { files },
    });
    elements.dropZone.dispatchEvent(event);
    await new Promise((resolve) => setTimeout(resolve));
    return event.defaultPrevented;
  };
  return world;
}

test("a file goes after what the field holds, as typed on from there", async () => {
  const world = page("12");
  assert.equal(await world.drop(file("three.txt", "3\n")), true);
  assert.deepEqual([world.sent, world.field.value, world.element.textContent], [["123\n"], "", ""]);
});

test("two files dropped at once: neither is typed, and the page says why", async () => {
  const world = page("12");
  assert.equal(await world.drop(file("a.txt", "5\n"), file("b.txt", "6\n")), true);
  assert.deepEqual([world.sent, world.field.value], [[], "12"]);
  assert.equal(
    world.element.textContent,
    "2 files were dropped: drop one at a time; nothing was typed.",
  );
});

test("once the input has ended, a file is not typed and the field keeps its text", async () => {
  const world = page("12");
  world.ended = true;
  await world.drop(file("three.txt", "3\n"));
  assert.deepEqual([world.sent, world.field.value], [[], "12"]);
});

test("the field sends complete lines, keeps the rest, and keeps all once input has ended", () => {
  // Each case: the text entered, how, whether the session takes input, what it is sent and
  // what the field then holds.
  const cases = [
    ["5\r6\r\n7", {}, true, ["5\n6\n"], "7"],
    ["abc\r5\n6", { asRead: true }, true, ["abc\r5\n"], "6"],
    ["5\n6", {}, false, [], "5\n6"],
  ];
  for (const [text, how, takes, sent, left] of cases) {
    const element = Object.assign(new EventTarget(), { value: "" }),
      got = [];
    const field = new Field(element, {
      type: (bytes) => takes && got.push(decoder.decode(bytes)) > 0,
      endInput() {},
      stop() {},
    });
    field.enter(text, how);
    assert.deepEqual([got, element.value], [sent, left], JSON.stringify(text));
  }
});
