// The page's floor: the module run by the page's own host on the same pasted lines, with
// its output thrown away, so that bench/page.py can say what the page costs beyond it.
// It marks <body> as the page does: data-state is `waiting` once the program waits.
import { Program } from "./program.js";

const module = await WebAssembly.compile(await (await fetch("quillmere.wasm")).arrayBuffer());
const encoder = new TextEncoder();
const state = (value) => () => (document.body.dataset.state = value);
const program = new Program(module, {
  output() {},
  error() {},
  waiting: state("waiting"),
  running: state("running"),
});
program.start();

// A paste goes in as the page takes it: straight from the clipboard, not into the field.
const line = document.getElementById("line");
line.addEventListener("paste", (event) => {
  event.preventDefault();
  const text = event.clipboardData.getData("text/plain");
  const last = text.lastIndexOf("\n");
  line.value = text.slice(last + 1);
  program.send(encoder.encode(text.slice(0, last + 1)));
});
