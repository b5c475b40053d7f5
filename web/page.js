// The page's plot: a session of the program (program.js, its module from loading.js) typed
// into through the field (field.js), shown on a terminal screen (screen.js) and, from the
// program's drawings (drawing.js), as a picture (picture.js, zoomed by hand by gestures.js)
// and a table (treetable.js), its answers spoken (answers.js); around it the Step slider
// (steps.js, from births.js), Share and links (share.js), files (files.js), downloads
// (saving.js), progress (progress.js) and the window (viewport.js), all timed by one
// scheduler (frames.js). This file builds them, wires the controls and says what is due
// when; calls go one way, from here down.
import { answer } from "./answers.js";
import { Births } from "./births.js";
import { Drawings } from "./drawing.js";
import { Field } from "./field.js";
import { Frames } from "./frames.js";
import { openFiles } from "./files.js";
import { handGestures } from "./gestures.js";
import { loadModule } from "./loading.js";
import { Picture } from "./picture.js";
import { Program } from "./program.js";
import { Progress } from "./progress.js";
import { saving } from "./saving.js";
import { Screen } from "./screen.js";
import { LinkInput, Share } from "./share.js";
import { Steps } from "./steps.js";
import { parseDrawing, newestNode } from "./tree.js";
import { TreeTable } from "./treetable.js";
import { Viewport } from "./viewport.js";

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
const frames = new Frames();
const screen = new Screen(
  {
    scroller: $("screen"),
    transcript: $("transcript"),
    field: line,
    notice: $("dropped"),
    probe: $("probe"),
  },
  frames,
);
const picture = new Picture($("picture"), $("picture-frame"), $("picture-caption"), frames);
const table = new TreeTable($("tree-details"), $("tree-table").tBodies[0]);
const steps = new Steps($("step"), $("step-number"), $("step-count"), (tree, newest, step) =>
  show(tree, newest, 0, step),
);
const share = new Share($, line, () => session.program.typed());
const linkInput = new LinkInput(location.hash, $("status"));
handGestures($("picture-frame"), picture);
const progress = new Progress({
  box: $("progress-box"),
  bar: $("progress"),
  text: $("progress-text"),
  caption: $("picture-caption"),
});
const field = new Field(line, {
  type,
  endInput: () => session.program.endInput(),
  stop,
});
const viewport = new Viewport(
  {
    session: document.querySelector(".session"),
    screen: $("screen"),
    field: line,
    frame: $("picture-frame"),
    showPicture: $("show-picture"),
    showText: $("show-text"),
  },
  frames,
);

// The session now: its program, the drawings it has written, and what is due on screen.
const session = {
  program: null,
  drawings: new Drawings(),
  births: new Births(), // where each node was born, for the Step slider
  pictureAsked: false,
  lastPicture: 0,
  lastScreen: 0,
  screenQuiet: false, // whether the screen was last drawn with the program quiet
  drawn: { number: 0, tree: [], newest: -1 }, // the drawing that the picture shows
  spoken: 0, // how much the program had written when the page last spoke its answer
};

function schedule() {
  frames.frame(paint);
}

function paint() {
  if (quiet() || performance.now() - session.lastScreen >= screenMilliseconds) {
    screen.render();
    if (quiet()) viewport.keepFieldInWindow(); // once output stops: it costs a layout
    session.screenQuiet = quiet();
    progress.show(session.program.progress, quiet(), session.drawn.number > 0);
    session.lastScreen = performance.now();
  } else {
    schedule();
  }
  // The picture comes in a task of its own, so that a key pressed meanwhile waits for one
  // of the two only.
  const interval = Math.max(pictureMilliseconds, picture.cost / pictureShare);
  if (performance.now() - session.lastPicture >= interval || quiet()) {
    if (!session.pictureAsked) frames.task(drawLatest);
    session.pictureAsked = true;
  } else {
    schedule(); // the picture is due later
  }
}

// A tree in the picture and in the table alike.
function show(tree, newest, spent, step = null) {
  picture.draw(tree, newest, spent, step);
  table.show(tree);
}

// The latest complete drawing in the picture, and the page's state once the program waits.
function drawLatest() {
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
  // The state says waiting only once the screen shows the last output too.
  if (quiet() && session.screenQuiet) {
    document.body.dataset.state = program.alive ? "waiting" : "ended";
    if (program.alive) speak(program);
  }
}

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
  session.screenQuiet = false;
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
      if (linkInput.pending) frames.task(typeLinkLine);
      schedule();
    },
    running() {
      // A run of output starts: its first picture is due only after the interval.
      if (document.body.dataset.state !== "running") session.lastPicture = performance.now();
      session.screenQuiet = false;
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

// Input as the program gets it, echoed as a terminal echoes it.
function type(bytes) {
  // Progress counts from the input that found the program waiting.
  if (session.program.waiting) progress.from = session.program.progress.read;
  screen.echo(bytes);
  session.program.send(bytes);
  schedule();
}

$("screen").addEventListener("click", () => {
  if (!line.disabled && window.getSelection().isCollapsed) line.focus();
});
$("end-input").addEventListener("click", () => {
  session.program.endInput();
  line.focus();
});
$("stop").addEventListener("click", stop);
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

// A link's #input= is typed a line at each prompt, in a task: a link of many lines is not
// held back a few ms a line.
function typeLinkLine() {
  if (linkInput.pending && session.program.waiting) field.enter(line.value + linkInput.next());
}

// What the tests read: the kept text exactly as the screen shows it.
window.quillmere = { transcript: () => screen.text() };

start();
