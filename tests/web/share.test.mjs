// Share as a user meets it: a link offered and copied while a browser can open it, and one
// that would pass what a browser opens refused with Save input instead, judged by the
// link's own length, which percent-encoding makes up to three times the text's. The page's
// elements, its address and the clipboard are stand-ins.
import assert from "node:assert/strict";
import test from "node:test";

import { lessonLink } from "../../web/lesson.js";
import { Share } from "../../web/share.js";
import { Status } from "../../web/status.js";

const page = "http://127.0.0.1:8000/index.html";
globalThis.location = { href: page };
globalThis.document = new EventTarget();
const copied = [];
Object.defineProperty(globalThis, "navigator", {
  value: { clipboard: { writeText: async (text) => copied.push(text) } },
});

// Presses Share in a session that typed `text`, whose lesson is `lesson` (what Predict and
// the step shown add to the link); resolves to what the page then shows.
async function share(text, lesson = {}) {
  const elements = {};
  const find = (id) =>
    (elements[id] ??= Object.assign(new EventTarget(), {
      hidden: true,
      value: "",
      textContent: "",
      focused: false,
      focus() {
        this.focused = true;
      },
      select() {},
    }));
  const line = { textContent: "" },
    field = find("line");
  new Share(
    find,
    field,
    new Status(line),
    () => new Blob([text]),
    (typed) => lessonLink({ input: typed, ...lesson }),
  );
  copied.length = 0;
  find("share").dispatchEvent(new Event("click"));
  // What became of the link is said once: in the panel, or with no panel on the status line.
  const said = () => find("share-said").textContent || line.textContent;
  while (said() === "") await new Promise((resolve) => setTimeout(resolve));
  assert.ok(find("share-said").textContent === "" || line.textContent === "", "said twice");
  return {
    offered: !find("share-box").hidden,
    copied: [...copied],
    said: said(),
    saveInputFocused: find("save-input").focused,
  };
}

test("a session's link is offered and copied, its input percent-encoded", async () => {
  const shown = await share("50\nabc\n");
  const link = `${page}#input=50%0Aabc%0A`;
  assert.deepEqual(shown, {
    offered: true,
    copied: [link],
    said: "The link is copied: paste it where it should go.",
    saveInputFocused: false,
  });
});

test("a link holds Predict, the values still waiting and the step shown", async () => {
  const shown = await share("50\n", {
    predict: true,
    values: [60, 70],
    step: { step: 1, sub: 1 },
  });
  assert.deepEqual(shown.copied, [`${page}#input=50%0A&predict&values=60,70&step=1.1`]);
  assert.deepEqual((await share("")).copied, [`${page}#input=`], "nothing typed: an empty input");
});

test("a link longer than a browser opens is refused, though its text is shorter", async () => {
  // 1 MiB of line ends: 3 MiB as a link.
  const shown = await share("\n".repeat(1 << 20));
  assert.deepEqual([shown.offered, shown.copied, shown.saveInputFocused], [false, [], true]);
  assert.match(shown.said, /^The link would be 3,145,[\d]{3} characters long, more than a browser/);
});
