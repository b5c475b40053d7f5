// A session by link: Share's panel with a link to the page whose #input= is what was typed
// (with what else the session's lesson holds: lesson.js), and such a link's input, opened,
// typed in a line at each prompt as it was typed in the session it came from, so that it
// shows the same session; what follows its last line end is left in the field.

import { readLesson } from "./lesson.js";

// The longest link Chromium opens; a longer one leaves it on a blank page.
const longestLink = 2 << 20;

export class Share {
  // The page's elements by id, the field, the status line (status.js), and the link's
  // #fragment for this session, given what was typed so far as text.
  constructor(find, field, status, typed, fragment) {
    const [button, box, link, close, said, saveInput] = [
      "share",
      "share-box",
      "share-link",
      "share-close",
      "share-said",
      "save-input",
    ].map(find);
    Object.assign(this, { box, link, said, status, field });
    button.addEventListener("click", async () => {
      // As the bytes were read: a leading byte-order mark is part of the input.
      const text = new TextDecoder("utf-8", { ignoreBOM: true }).decode(
        await typed().arrayBuffer(),
      );
      const address = `${location.href.split("#")[0]}${fragment(text) || "#input="}`;
      if (address.length > longestLink) {
        box.hidden = true;
        status.say(
          "share",
          `The link would be ${address.length.toLocaleString("en")} characters long, more than ` +
            "a browser opens. Save input keeps the same session in a file, for Open input.",
        );
        saveInput.focus();
        return;
      }
      // The panel shows the link and says whether it was copied; the keyboard stays in the
      // field, so that what is typed next goes on with the session.
      link.value = address;
      box.hidden = false;
      field.focus();
      try {
        await navigator.clipboard.writeText(address);
        this.say("The link is copied: paste it where it should go.");
      } catch {
        this.say("The link is in the box: select it and copy it (Ctrl+C).");
      }
    });
    close.addEventListener("click", () => this.close());
    link.addEventListener("focus", () => link.select());
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape") this.close();
    });
  }

  // In the panel, which a screen reader hears as a status: said once, not on the status
  // line too.
  say(words) {
    this.said.textContent = words;
  }

  close() {
    if (this.box.hidden) return;
    this.hide();
    this.status.clear("share");
    if (!this.field.disabled) this.field.focus();
  }

  hide() {
    this.box.hidden = true;
  }
}

// The page's own link read (lesson.js); if it is wrong, what is wrong is said through the
// session it opens, and it asks nothing.
export function readLink(hash, status) {
  const lesson = readLesson(hash);
  if (!lesson.error) return lesson;
  status.say("link", lesson.error, { forNextSession: true });
  return readLesson("");
}

// A link's input, a line at a time: `next()` gives the next line to type, or "" once there
// is none.
export class LinkInput {
  constructor(text) {
    this.text = text;
  }

  get pending() {
    return this.text !== "";
  }

  next() {
    const end = this.text.indexOf("\n") + 1 || this.text.length;
    const line = this.text.slice(0, end);
    this.text = this.text.slice(end);
    return line;
  }
}
