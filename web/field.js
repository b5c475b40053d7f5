// The field the user types in, as a terminal in cooked mode takes keys: Enter sends the
// line, Ctrl-D on an empty line ends the input and otherwise sends the line so far, Ctrl-C
// with nothing selected stops the program. Each complete line is echoed and sent; what
// follows the last line end stays in the field, and so does what the session no longer
// takes (once its input has ended). A carriage return alone ends a line too, as a
// terminal's input has it.
const encoder = new TextEncoder();
// The kinds of input that insert text the user did not type key by key.
const inserting = new Set([
  "insertText",
  "insertFromDrop",
  "insertReplacementText",
  "insertFromPaste",
]);

export class Field {
  // The field, and what the session does with input: type(bytes), false if it takes no
  // more; endInput(); stop().
  constructor(field, { type, endInput, stop }) {
    this.field = field;
    this.type = type;
    field.addEventListener("keydown", (event) => {
      const control = event.ctrlKey && !event.altKey && !event.metaKey;
      if (event.key === "Enter") {
        event.preventDefault();
        this.enter(field.value + "\n");
      } else if (control && event.key === "d") {
        event.preventDefault();
        if (field.value === "") {
          endInput();
        } else if (type(encoder.encode(field.value)) !== false) {
          field.value = "";
        }
      } else if (
        control &&
        event.key === "c" &&
        field.selectionStart === field.selectionEnd &&
        window.getSelection().isCollapsed
      ) {
        event.preventDefault();
        stop();
      }
    });
    // A paste lands in the field like any text; its complete lines go at once, in order. A
    // paste of many lines goes straight in where the caret is: the browser's own insertion of
    // 130,000 lines into the field held the page for 5.9 s before the input event came.
    field.addEventListener("input", () => {
      if (/[\r\n]/.test(field.value)) this.enter(field.value);
    });
    // Text inserted another way, by a drop, an input method or a driver's insertText, is
    // taken before the browser inserts it, as a paste's is: inserting 3,000 lines into the
    // field took Chromium 26 s.
    field.addEventListener("beforeinput", (event) => {
      if (!event.cancelable || !inserting.has(event.inputType)) return;
      const text = event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
      if (!/[\r\n]/.test(text)) return; // within one line, the browser's own, with its undo
      event.preventDefault();
      const { value, selectionStart, selectionEnd } = field;
      this.enter(value.slice(0, selectionStart) + text + value.slice(selectionEnd));
    });
    field.addEventListener("paste", (event) => {
      const text = event.clipboardData?.getData("text/plain") ?? "";
      if (!/[\r\n]/.test(text)) return; // within one line, the browser's own, with its undo
      event.preventDefault();
      const { value, selectionStart, selectionEnd } = field;
      this.enter(value.slice(0, selectionStart) + text + value.slice(selectionEnd));
    });
  }

  // Text as typed: its complete lines sent, the rest left in the field. Text that a session
  // typed before, as a link brings it, keeps its carriage returns as they were read.
  enter(text, { asRead = false } = {}) {
    if (!asRead) text = text.replace(/\r\n?/g, "\n");
    const last = text.lastIndexOf("\n");
    if (last < 0) {
      this.field.value = text;
      return;
    }
    // One encoding for the echo and all the lines: a paste may hold a hundred thousand.
    const taken = this.type(encoder.encode(text.slice(0, last + 1))) !== false;
    this.field.value = taken ? text.slice(last + 1) : text;
  }
}
