// The page: the controls, the keys and the scheduling around the program (program.js), its
// terminal screen (screen.js), the picture of the tree (picture.js, read from the
// program's drawings by drawing.js, zoomed by hand by gestures.js) and the same tree as a
// table (treetable.js), and its answers spoken (answers.js). Calls go one way: from here down.
import { answer } from "./answers.js";
import { Births } from "./births.js";
import { Drawings, parseDrawing, newestNode } from "./drawing.js";
import { openFiles } from "./files.js";
import { handGestures } from "./gestures.js";
import { Picture, emptyCaption } from "./picture.js";
import { Program } from "./program.js";
import { saving } from "./saving.js";
import { Screen } from "./screen.js";
import { LinkInput, Share } from "./share.js";
import { Steps } from "./steps.js";
import { TreeTable } from "./treetable.js";

// While the program runs, the picture is redrawn at most this often, and a big one takes at
// most this share of the time; once it waits, at once. The screen is redrawn at most this
// often while it runs: a few frames a second are all that can be read of a flood of output,
// and each costs the browser a layout.
const pictureMilliseconds = 500;
const pictureShare = 0.1;
const screenMilliseconds = 50;

const $ = (id) => document.getElementById(id);
$("not-started").remove(); // the scripts run
const line = $("line");
const screen = new Screen({
  scroller: $("screen"),
  transcript: $("transcript"),
  field: line,
  notice: $("dropped"),
  probe: $("probe"),
});
const picture = new Picture($("picture"), $("picture-frame"), $("picture-caption"));
const table = new TreeTable($("tree-details"), $("tree-table").tBodies[0]);
const steps = new Steps($("step"), $("step-number"), $("step-count"), (tree, newest, step) =>
  show(tree, newest, 0, step),
);
const share = new Share(
  {
    button: $("share"),
    box: $("share-box"),
    link: $("share-link"),
    close: $("share-close"),
    said: $("share-said"),
  },
  $("status"),
  line,
  $("save-input"),
  () => session.program.typed(),
);
const linkInput = new LinkInput(location.hash, $("status"));
handGestures($("picture-frame"), picture);

let modulePromise = null;
function loadModule() {
  const inlined = $("module");
  modulePromise ??= inlined
    ? WebAssembly.compile(Uint8Array.from(atob(inlined.textContent.trim()), (c) => c.charCodeAt(0)))
    : fetch("quillmere.wasm")
        .then((response) => {
          if (!response.ok)
            throw new Error(`quillmere.wasm: ${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
  // A module that could not be had is asked for again by Start again.
  modulePromise.catch(() => (modulePromise = null));
  return modulePromise;
}

// The session now: its program, the drawings it has written, and what is due on screen.
const session = {
  program: null,
  drawings: new Drawings(),
  births: new Births(), // where each node was born, for the Step slider
  frameAsked: false,
  pictureAsked: false,
  lastPicture: 0,
  lastScreen: 0,
  drawn: { number: 0, tree: [], newest: -1 }, // the drawing that the picture shows
  spoken: 0, // how much the program had written when the page last spoke its answer
};

function schedule() {
  if (session.frameAsked) return;
  session.frameAsked = true;
  requestAnimationFrame(paint);
}

function paint() {
  session.frameAsked = false;
  if (quiet() || performance.now() - session.lastScreen >= screenMilliseconds) {
    screen.render();
    keepFieldInWindow();
    showProgress();
    session.lastScreen = performance.now();
  } else {
    schedule();
  }
  // The picture comes in a task of its own, so that a key pressed meanwhile waits for one
  // of the two only.
  const interval = Math.max(pictureMilliseconds, picture.cost / pictureShare);
  if (performance.now() - session.lastPicture >= interval || quiet()) {
    if (!session.pictureAsked) pictureChannel.port2.postMessage(null);
    session.pictureAsked = true;
  } else {
    schedule(); // the picture is due later
  }
}

// In a short window (a zoomed page, a small laptop) the screen's foot can be below the
// window: while the user types, the screen's foot, with the field, is brought up into it
// as output moves the field down.
function keepFieldInWindow() {
  if (document.activeElement !== line) return;
  const field = line.getBoundingClientRect(),
    foot = $("screen").getBoundingClientRect().bottom;
  if (field.bottom <= window.innerHeight) return;
  window.scrollBy(0, Math.min(foot, field.top + window.innerHeight / 2) - window.innerHeight);
}

// While the program works through more than a line of input at once, how far it is; until
// its first tree, the caption says it works rather than that the tree is empty.
const progress = { box: $("progress-box"), bar: $("progress"), text: $("progress-text"), from: 0 };
const caption = $("picture-caption");
function showProgress() {
  const { read, sent } = session.program.progress;
  const lines = sent - progress.from,
    done = read - progress.from;
  progress.box.hidden = quiet() || lines <= 1;
  if (!progress.box.hidden) {
    progress.bar.max = lines;
    progress.bar.value = done;
    progress.text.textContent = `${done.toLocaleString("en")} of ${lines.toLocaleString("en")} lines read`;
  }
  const said = quiet() ? emptyCaption : "Working…";
  if (session.drawn.number === 0 && caption.textContent !== said) caption.textContent = said;
}

// A tree in the picture and in the table alike.
function show(tree, newest, spent, step = null) {
  picture.draw(tree, newest, spent, step);
  table.show(tree);
}

const pictureChannel = new MessageChannel();
pictureChannel.port1.onmessage = () => {
  session.pictureAsked = false;
  const program = session.program,
    drawings = session.drawings;
  const newest = drawings.newestComplete(program.waiting);
  if (newest > session.drawn.number) {
    // Reading the drawings counts towards the picture's share of the time.
    const started = performance.now();
    const tree = parseDrawing(drawings.text(newest));
    const before =
      session.drawn.number === newest - 1
        ? session.drawn.tree
        : parseDrawing(drawings.text(newest - 1) ?? "");
    session.drawn = { number: newest, tree, newest: newestNode(before, tree) };
    // New output brings the picture back to the latest step.
    if (!steps.held)
      show(tree, session.drawn.newest, performance.now() - started, [newest, newest]);
    steps.latest(session.drawn, session.births);
  }
  session.lastPicture = performance.now();
  if (quiet()) {
    document.body.dataset.state = program.alive ? "waiting" : "ended";
    if (program.alive) speak(program);
  }
};

// Once the program waits: the field is named by the prompt it waits with, and what it
// answered since the page last spoke goes to the live region.
const spoken = $("answer");
function speak(program) {
  const prompt = screen.cursorText();
  if (prompt.trim() !== "") line.setAttribute("aria-label", prompt.trim());
  if (program.written === session.spoken) return;
  session.spoken = program.written;
  const said = answer(prompt, session.drawn.tree, session.drawn.newest);
  if (said === "") return;
  // The same words again, after a second refused line, must change the region to be heard.
  spoken.textContent = "";
  setTimeout(() => (spoken.textContent = said), 50);
}

// Nothing left to do until the user types.
function quiet() {
  return !session.program.alive || session.program.waiting;
}

async function start() {
  session.program?.stop();
  screen.clear();
  session.drawings.clear();
  session.births.clear();
  session.drawn = { number: 0, tree: [], newest: -1 };
  session.spoken = 0;
  progress.from = 0;
  steps.reset();
  show([], -1, 0);
  document.body.dataset.state = "running";
  showEnded(null);
  share.hide();
  line.value = "";
  line.focus();
  // The program exists from the first key: what is typed while its module still comes is
  // kept and read once it runs.
  const program = (session.program = new Program(loadModule(), {
    output(bytes, offset, length, ends) {
      screen.write(bytes, offset, length);
      session.drawings.add(bytes, offset, length, ends);
      session.births.add(bytes, offset, length, ends);
      schedule();
    },
    error(bytes, offset, length) {
      // a terminal shows standard error too
      screen.write(bytes, offset, length);
      schedule();
    },
    waiting() {
      if (linkInput.pending) nextLinkLine.port2.postMessage(null);
      schedule();
    },
    running() {
      // A run of output starts: its first picture is due only after the interval.
      if (document.body.dataset.state !== "running") session.lastPicture = performance.now();
      document.body.dataset.state = "running";
    },
  }));
  let status;
  try {
    status = await program.start();
  } catch (error) {
    if (session.program === program)
      end(
        `The program could not run (${error.message}). Reload the page; if it happens again, ` +
          "this copy of the page is incomplete: copy its folder again, or open quillmere.html, " +
          "which holds everything in one file.",
      );
    throw error;
  }
  if (session.program === program && program.alive)
    end(`The session has ended: the input ended, and the program exited with status ${status}.`);
}

function end(reason) {
  session.program.stop();
  showEnded(reason);
  schedule();
}

function stop() {
  end("The session has ended: the program was stopped.");
}

function showEnded(reason) {
  const ended = reason !== null;
  $("status").textContent = ended ? reason : "";
  line.disabled = ended;
  line.hidden = ended;
  for (const id of ["end-input", "stop"]) $(id).disabled = ended;
  $("start-again").hidden = !ended;
  if (ended) $("start-again").focus();
}

// Sends each complete line of text, echoed as a terminal echoes it; what follows the last
// line end stays in the field. A carriage return alone ends a line too, as a terminal's
// input has it.
const encoder = new TextEncoder();
function enter(text) {
  text = text.replace(/\r\n?/g, "\n");
  const last = text.lastIndexOf("\n");
  line.value = text.slice(last + 1);
  if (last < 0) return;
  // One encoding for the echo and all the lines: a paste may hold a hundred thousand.
  type(encoder.encode(text.slice(0, last + 1)));
}

// Input as the program gets it, echoed as a terminal echoes it.
function type(bytes) {
  // Progress counts from the input that found the program waiting.
  if (session.program.waiting) progress.from = session.program.progress.read;
  screen.echo(bytes);
  session.program.send(bytes);
  schedule();
}

line.addEventListener("keydown", (event) => {
  if (event.key === "Enter") {
    event.preventDefault();
    enter(line.value + "\n");
  } else if (event.ctrlKey && !event.altKey && !event.metaKey && event.key === "d") {
    // As at a terminal: on an empty line the end of input, otherwise the line so far.
    event.preventDefault();
    if (line.value === "") {
      session.program.endInput();
    } else {
      type(encoder.encode(line.value));
      line.value = "";
    }
  } else if (
    event.ctrlKey &&
    !event.altKey &&
    !event.metaKey &&
    event.key === "c" &&
    line.selectionStart === line.selectionEnd &&
    window.getSelection().isCollapsed
  ) {
    event.preventDefault();
    stop();
  }
});

// A paste lands in the field like any text; its complete lines go at once, in order. A
// paste of many lines goes straight in where the caret is: the browser's own insertion of
// 130,000 lines into the field held the page for 5.9 s before the input event came.
line.addEventListener("input", () => {
  if (/[\r\n]/.test(line.value)) enter(line.value);
});
line.addEventListener("paste", (event) => {
  const text = event.clipboardData?.getData("text/plain") ?? "";
  if (!/[\r\n]/.test(text)) return; // within one line, the browser's own, with its undo
  event.preventDefault();
  const { value, selectionStart, selectionEnd } = line;
  enter(value.slice(0, selectionStart) + text + value.slice(selectionEnd));
});

$("screen").addEventListener("click", () => {
  if (!line.disabled && window.getSelection().isCollapsed) line.focus();
});
$("end-input").addEventListener("click", () => {
  session.program.endInput();
  line.focus();
});
$("stop").addEventListener("click", stop);
$("show-picture").addEventListener("click", () =>
  $("picture-frame").scrollIntoView({ block: "end" }),
);
// Back to the whole session: its controls at the top of the window, the latest lines and
// the field at the foot; focusing the field alone would scroll only until it showed.
$("show-text").addEventListener("click", () => {
  document.querySelector(".session").scrollIntoView({ block: "start" });
  (line.disabled ? $("screen") : line).focus({ preventScroll: true });
});
// On a phone the on-screen keyboard covers the bottom of the page: the session gives it that
// room, and once laid out the screen's foot, where the field is, goes just above the keys.
window.visualViewport?.addEventListener("resize", () => {
  const seen = window.visualViewport;
  document.documentElement.style.setProperty(
    "--keyboard",
    `${Math.max(0, window.innerHeight - seen.height)}px`,
  );
  requestAnimationFrame(() => {
    if (document.activeElement !== line) return;
    window.scrollBy(0, $("screen").getBoundingClientRect().bottom - (seen.offsetTop + seen.height));
  });
});
$("fit").addEventListener("click", () => picture.fit());
$("zoom-in").addEventListener("click", () => picture.zoom(1.25));
$("zoom-out").addEventListener("click", () => picture.zoom(0.8));
$("actual-size").addEventListener("click", () => picture.actualSize());
$("start-again").addEventListener("click", () => start());

saving(
  {
    output: $("save-output"),
    input: $("save-input"),
    picture: $("save-picture"),
    status: $("status"),
  },
  () => session.program,
  picture,
);
openFiles(
  { button: $("open-input"), chooser: $("open-file"), dropZone: $("screen") },
  line,
  $("status"),
  type,
);

// A link's #input= is typed a line at each prompt. A message rather than a timer: a link
// of many lines is not held back a few ms a line.
const nextLinkLine = new MessageChannel();
nextLinkLine.port1.onmessage = () => {
  if (linkInput.pending && session.program.waiting) enter(line.value + linkInput.next());
};

// What the tests read: the kept text exactly as the screen shows it.
window.quillmere = { transcript: () => screen.text() };

start();
