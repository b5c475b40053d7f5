// A session of the program as the page has it, without the page: the program (program.js),
// its transcript as a terminal keeps it (scrollback.js, which the screen shows), the
// drawings it has written (drawing.js) and where each node was born (births.js), the tree
// shown and its step, the line the cursor is on, how far it is through a long input, and
// what was last said of its answers. No DOM: Node tests it.
//
// It tells what changed by callbacks, any number for each event: session.on(event, listener).
//   started              a new session: everything shown of the last one goes
//   output (bytes, offset, length)   bytes put in the transcript: the program's, or the echo
//   running (resumed)    the program runs; resumed if it had waited or ended
//   waiting              it waits for a line
//   drawn (drawn)        a newer drawing is read: { number, tree, newest }
//   shown (shown)        the tree to show: { nodes, newest, step: [k, n] or null, spent,
//                        walk, figures }: walk is null, or the comparison shown (comparisons.js)
//                        with nodes the tree that the value met; figures are the step's
//   state (state)        what the page shows, settled: "running", "waiting" or "ended"
//   prompt (text)        the line it waits on, once settled
//   said (words)         its newest answer in words, once settled
//   ended (reason)       the session has ended, and why
// Reading a drawing costs time, so it is read when asked (latest), not as it comes.
import { answer } from "./answers.js";
import { Births } from "./births.js";
import { comparisons, withoutNewest } from "./comparisons.js";
import { Drawings } from "./drawing.js";
import { figures } from "./figures.js";
import { Program } from "./program.js";
import { Scrollback } from "./scrollback.js";
import { newestNode, parseDrawing, treeAtStep } from "./tree.js";

const longestPrompt = 1000; // a longer cursor line is no prompt, and is not kept

export class Session {
  // module(): the program's WebAssembly module, or a promise of it.
  constructor(module) {
    this.module = module;
    this.listeners = new Map();
    this.program = null;
    this.drawings = new Drawings();
    this.births = new Births();
    this.held = false; // while held, new output leaves the step shown where it is
    this.decoder = new TextDecoder();
    this.reset();
  }

  on(event, listener) {
    if (!this.listeners.has(event)) this.listeners.set(event, []);
    this.listeners.get(event).push(listener);
  }

  emit(event, ...detail) {
    for (const listener of this.listeners.get(event) ?? []) listener(...detail);
  }

  reset() {
    this.transcript = new Scrollback(); // what the terminal's screen shows
    this.drawings.clear(this.transcript);
    this.births.clear();
    this.drawn = { number: 0, tree: [], newest: -1 }; // the newest drawing read
    this.shown = {
      nodes: [],
      newest: -1,
      step: null,
      spent: 0,
      walk: null,
      figures: figures([], -1),
    };
    this.step = 0; // the step shown, from 1; 0 before the first
    this.born = { steps: 0, born: null }; // when each node of the newest drawing was born
    this.spoken = 0; // bytes written when the answer was last said
    this.progressFrom = 0; // lines read when the input came that found the program waiting
    this.cursorLine = new Uint8Array(0); // the transcript's last line, while it is short
    this.state = "running";
  }

  // A new session, its program started at once: what is typed before its module comes is
  // kept, and read once it runs. Resolves once it has ended.
  async start() {
    this.program?.stop();
    this.reset();
    this.emit("started");
    this.emit("shown", this.shown);
    const program = (this.program = new Program(this.module(), {
      output: (bytes, offset, length, ends) => {
        const place = this.transcript.end;
        this.transcribe(bytes, offset, length);
        this.drawings.add(bytes, offset, length, ends, place);
        this.births.add(bytes, offset, length, ends);
      },
      room: () => this.transcript.room(),
      // a terminal shows standard error too
      error: (bytes, offset, length) => this.transcribe(bytes, offset, length),
      waiting: () => this.emit("waiting"),
      running: () => {
        const resumed = this.state !== "running";
        this.state = "running";
        this.emit("running", resumed);
      },
    }));
    let status;
    try {
      status = await program.start();
    } catch (error) {
      if (this.program === program)
        this.end(
          `The program could not run (${error.message}). Reload the page; if it happens ` +
            "again, this copy of the page is incomplete: copy its folder again, or open " +
            "quillmere.html, which holds everything in one file.",
        );
      throw error;
    }
    if (this.program === program && program.alive)
      this.end(
        `The session has ended: the input ended, and the program exited with status ${status}.`,
      );
  }

  // Input as the program gets it, echoed as a terminal echoes it; false, and nothing
  // echoed, once the input has ended, since the program reads no more.
  type(bytes) {
    if (this.program.inputEnded) return false;
    // Progress counts from the input that found the program waiting.
    if (this.program.waiting) this.progressFrom = this.program.progress.read;
    this.transcribe(bytes, 0, bytes.length);
    this.program.send(bytes);
    return true;
  }

  endInput() {
    this.program.endInput();
  }

  stop() {
    this.end("The session has ended: the program was stopped.");
  }

  end(reason) {
    this.program.stop();
    this.emit("ended", reason);
  }

  // The complete drawings written so far: the nodes of the newest.
  get drawingsDone() {
    return this.drawings.newestComplete(this.program.waiting);
  }

  // Nothing left to do until more is typed.
  get quiet() {
    return !this.program.alive || this.program.waiting;
  }

  // How far the program is through the input since it last waited: { read, sent } lines.
  get progress() {
    const { read, sent } = this.program.progress;
    return { read: read - this.progressFrom, sent: sent - this.progressFrom };
  }

  // Bytes of the transcript, with the line the cursor is on kept while it could be a prompt.
  // Only the last line's worth is looked through: a flood of retry texts has no line end.
  transcribe(bytes, offset, length) {
    const end = offset + length,
      from = Math.max(offset, end - longestPrompt - 1),
      lineFeed = from + bytes.subarray(from, end).lastIndexOf(10); // from - 1: none
    if (lineFeed >= from) this.cursorLine = bytes.slice(lineFeed + 1, end);
    else if (
      from === offset &&
      this.cursorLine !== null &&
      this.cursorLine.length + length <= longestPrompt
    ) {
      const longer = new Uint8Array(this.cursorLine.length + length);
      longer.set(this.cursorLine);
      longer.set(bytes.subarray(offset, end), this.cursorLine.length);
      this.cursorLine = longer;
    } else this.cursorLine = null;
    this.transcript.append(bytes, offset, length);
    this.emit("output", bytes, offset, length);
  }

  // The line the cursor is on: the prompt while the program waits; "" if it is long.
  get prompt() {
    return this.cursorLine === null ? "" : this.decoder.decode(this.cursorLine);
  }

  // Reads the newest complete drawing, if there is a newer one; unless held, it is shown.
  latest() {
    const number = this.drawingsDone;
    if (number <= this.drawn.number) return;
    const started = performance.now();
    const tree = parseDrawing(this.drawings.text(number));
    this.drawn = { number, tree, newest: this.newestOf(number, tree) };
    this.emit("drawn", this.drawn);
    // New output brings the picture back to the latest step.
    if (!this.held) this.show(number, performance.now() - started);
  }

  // Drawing number's newest node: where its listing put the value, or, if the listing is
  // not there to say (a tree that did not grow by one), the node the drawing before lacks.
  // A deep tree's drawing costs milliseconds to read a second time.
  newestOf(number, tree) {
    if (this.births.count >= number && tree.length === number) return this.births.placeAt(number);
    const before =
      this.drawn.number === number - 1
        ? this.drawn.tree
        : parseDrawing(this.drawings.text(number - 1) ?? "");
    return newestNode(before, tree);
  }

  // The tree after step k, made at once from the newest drawing and where each of its
  // nodes was born: nothing is run again. `spent`: the time taken to read the drawing. With
  // `sub`, its comparison sub (from 0, clamped to its last) instead: the tree as the value
  // met it, the node compared with marked; the last one hangs the value.
  show(k, spent = 0, sub = null) {
    const { number: steps, tree, newest } = this.drawn;
    this.step = Math.min(Math.max(1, Math.round(k) || steps), steps);
    let shown;
    if (this.step === steps || tree.length !== steps) {
      shown = { nodes: tree, newest, step: [steps, steps] };
    } else {
      if (this.born.steps !== steps) this.born = { steps, born: this.births.born(steps) };
      const earlier = treeAtStep(tree, this.born.born, this.step);
      shown = { nodes: earlier.nodes, newest: earlier.newest, step: [this.step, steps] };
    }
    this.shown = { ...shown, spent, walk: null, figures: figures(shown.nodes, shown.newest) };
    if (sub !== null && shown.newest >= 0) {
      const walk = comparisons(shown.nodes, shown.newest),
        j = Math.min(Math.max(0, sub), walk.length - 1);
      const { compared, words } = walk[j];
      this.shown.walk = {
        sub: j,
        of: walk.length,
        value: shown.nodes[shown.newest].value,
        compared,
        words,
      };
      if (compared >= 0)
        Object.assign(this.shown, { nodes: withoutNewest(shown.nodes, shown.newest), newest: -1 });
    }
    this.emit("shown", this.shown);
  }

  // The next comparison of the newest value's way down, and then the next step's first.
  nextComparison() {
    const { walk, step } = this.shown;
    if (!this.canGo(1)) return;
    if (walk === null) this.show(step[0], 0, 0);
    else if (walk.sub + 1 < walk.of) this.show(step[0], 0, walk.sub + 1);
    else this.show(step[0] + 1, 0, 0);
  }

  // The comparison before, and then the step before's last.
  previousComparison() {
    const { walk, step } = this.shown;
    if (!this.canGo(-1)) return;
    if (walk === null) this.show(step[0], 0, Infinity);
    else if (walk.sub > 0) this.show(step[0], 0, walk.sub - 1);
    else this.show(step[0] - 1, 0, Infinity);
  }

  // Whether there is a comparison after (1) or before (-1) the one shown.
  canGo(direction) {
    const { walk, step } = this.shown;
    if (!step) return false;
    if (direction > 0) return walk === null || walk.sub + 1 < walk.of || step[0] < step[1];
    return walk === null || walk.sub > 0 || step[0] > 1;
  }

  hold(held) {
    this.held = held;
  }

  // Everything the program wrote is shown and it is quiet: the page's state says so and,
  // while it waits, its newest answer is said.
  settle() {
    this.state = this.program.alive ? "waiting" : "ended";
    this.emit("state", this.state);
    if (!this.program.alive) return;
    const prompt = this.prompt;
    this.emit("prompt", prompt);
    if (this.program.written === this.spoken) return;
    this.spoken = this.program.written;
    const said = answer(prompt, this.drawn.tree, this.drawn.newest);
    if (said !== "") this.emit("said", said);
  }
}
