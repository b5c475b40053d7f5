// A text file chosen with Open input or dropped on the transcript is input as
// `quillmere < file` reads it: its bytes as they are, a byte-order mark and lone carriage
// returns included, after what the field holds.
const largestInput = 16 << 20;
const encoder = new TextEncoder();

// The button and its file input, where files are dropped, the field, the status line
// (status.js), and what sends bytes to the program as typed (false if it takes no more).
export function openFiles({ button, chooser, dropZone }, field, status, type) {
  async function typeFile(file) {
    const refuse = (why) => status.say("files", `${file.name}: ${why}; nothing was typed.`);
    if (field.disabled) return refuse("the session has ended (Start again first)");
    if (file.size > largestInput) return refuse("larger than 16 MiB");
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      if (bytes.includes(0)) throw new Error("a NUL byte");
      new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      return refuse("not text");
    }
    status.say("files", ""); // what was said before is done with
    field.focus();
    const typed = encoder.encode(field.value);
    const input = new Uint8Array(typed.length + bytes.length);
    input.set(typed);
    input.set(bytes, typed.length);
    if (type(input) !== false) field.value = "";
  }
  button.addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => {
    const file = chooser.files[0];
    chooser.value = "";
    if (file) typeFile(file);
  });
  dropZone.addEventListener("dragover", (event) => event.preventDefault());
  dropZone.addEventListener("drop", (event) => {
    const files = event.dataTransfer?.files ?? [];
    if (files.length === 0) return;
    event.preventDefault();
    // Which should come first is not the page's to guess: `quillmere < file` takes one.
    if (files.length > 1)
      return status.say(
        "files",
        `${files.length} files were dropped: drop one at a time; nothing was typed.`,
      );
    typeFile(files[0]);
  });
}
