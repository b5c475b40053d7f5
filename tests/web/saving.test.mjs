// Save output's button as a user meets it: a session up to 1 GiB saved, one byte more
// refused at once with what to do instead, and a save the browser fails said, with the
// button ready again. The page's elements and the session are stand-ins.
import assert from "node:assert/strict";
import test from "node:test";

import { saving } from "../../web/saving.js";
import { Status } from "../../web/status.js";

const downloads = [];
globalThis.document ??= {
  createElement: () => ({
    click() {
      downloads.push(this.download);
    },
  }),
};

const button = () =>
  Object.assign(new EventTarget(), {
    disabled: false,
    focused: false,
    focus() {
      this.focused = true;
    },
  });

// Clicks Save output for a session of `written` bytes whose output comes as `saved` gives
// it; resolves to what the page then shows.
async function saveOutput(written, saved) {
  const element = { textContent: "" },
    buttons = { output: button(), input: button(), picture: button() };
  let begun = null; // the save, once the button has begun one
  const session = {
    written,
    savedOutput: () => (begun = saved()),
  };
  saving(buttons, new Status(element), () => session, null);
  downloads.length = 0;
  buttons.output.dispatchEvent(new Event("click"));
  // What follows the save, in the handler, comes a turn later.
  if (begun) await begun.catch(() => {}).then(() => new Promise((resolve) => setTimeout(resolve)));
  return {
    said: element.textContent,
    downloads: [...downloads],
    ready: !buttons.output.disabled,
    inputFocused: buttons.input.focused,
  };
}

test("Save output saves up to 1 GiB, and refuses one byte more at once", async () => {
  const whole = await saveOutput(2 ** 30, async () => new Blob(["output"]));
  assert.deepEqual(whole, {
    said: "",
    downloads: ["quillmere-output.txt"],
    ready: true,
    inputFocused: false,
  });
  const more = await saveOutput(2 ** 30 + 1, async () => new Blob(["output"]));
  assert.deepEqual([more.downloads, more.inputFocused], [[], true]);
  assert.match(
    more.said,
    /^The output is 1,073,741,825 bytes, more than this page saves \(1 GiB\)\./,
  );
  assert.match(more.said, /“quillmere < quillmere-input.txt > quillmere-output.txt”/);
});

test("a save the browser fails is said, and the button works again", async () => {
  const failed = await saveOutput(5 << 20, async () => {
    throw new Error("out of memory");
  });
  assert.deepEqual([failed.downloads, failed.ready, failed.inputFocused], [[], true, true]);
  assert.match(
    failed.said,
    /^The browser could not save the output \(out of memory\)\. Save input/,
  );
});
