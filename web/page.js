// The page's plot: a session of the program (session.js, its module from loading.js) typed
// into through the field (field.js), shown on a terminal screen (screen.js) and as a picture
// (picture.js, zoomed by hand by gestures.js) and a table (treetable.js), at the step the
// Step slider chooses (steps.js) and the comparison stepped to (comparing.js), with its
// figures (figurelist.js); Predict mode (predicting.js, its places as targets.js's buttons),
// a lesson from a link or New exercise (exercise.js); around it Share and links (share.js), files (files.js),
// downloads (saving.js), progress (progress.js), the window (viewport.js) and what the page
// says (status.js), all timed by one scheduler (frames.js) as pacing.js has it. This file
// builds them and binds the controls to the session and the session's events to the views;
// calls go one way, from here down.
import { walkInWords } from "./answers.js";
import { checking } from "./checking.js";
import { Comparing } from "./comparing.js";
import { showEnded } from "./controls.js";
import { Exercise } from "./exercise.js";
import { Field } from "./field.js";
import { openFiles } from "./files.js";
import { Frames } from "./frames.js";
import { showFigures } from "./figurelist.js";
import { handGestures } from "./gestures.js";
import { lessonLink } from "./lesson.js";
import { loadModule } from "./loading.js";
import { Pacing } from "./pacing.js";
import { Picture } from "./picture.js";
import { Predicting } from "./predicting.js";
import { Presenting } from "./presenting.js";
import { Progress } from "./progress.js";
import { saving } from "./saving.js";
import { Screen } from "./screen.js";
import { Session } from "./session.js";
import { LinkInput, readLink, Share } from "./share.js";
import { LiveRegion, Status } from "./status.js";
import { Steps } from "./steps.js";
import { Targets } from "./targets.js";
import { listing } from "./tree.js";
import { TreeTable } from "./treetable.js";
import { Viewport } from "./viewport.js";

const $ = (id) => document.getElementById(id);
$("not-started").remove(); // the scripts run
const line = $("line");
const frames = new Frames();
const session = new Session(loadModule);
const status = new Status($("status"));
const spoken = new LiveRegion($("answer"));
const screen = new Screen(
  {
    scroller: $("screen"),
    transcript: $("transcript"),
    field: line,
    notice: $("dropped"),
    probe: $("probe"),
  },
  frames,
  session.transcript,
);
const targets = new Targets($("targets"), (k) => predicting.pick(k));
const picture = new Picture(
  $("picture"),
  $("picture-frame"),
  $("picture-caption"),
  frames,
  targets,
);
const table = new TreeTable($("tree-details"), $("tree-table").tBodies[0]);
const steps = new Steps(
  { slider: $("step"), number: $("step-number"), count: $("step-count") },
  {
    go: (k) => {
      comparing.stop();
      session.show(k);
    },
    hold: (held) => session.hold(held),
  },
);
const comparing = new Comparing(
  {
    previous: $("previous-comparison"),
    next: $("next-comparison"),
    play: $("play"),
    speed: $("play-speed"),
    said: $("walk-said"),
  },
  session,
  spoken,
);
// The lesson of the page's link, or of New exercise: its input is typed first, a line at
// each prompt; then Predict is set as it asks, its values held, and its step shown.
let lesson = readLink(location.hash, status),
  linkInput = new LinkInput(""),
  lessonLeft = null; // what is still to do once its input is typed
function openLesson(opened) {
  lesson = opened;
  linkInput = new LinkInput(lesson.input);
  lessonLeft = lesson;
  predicting.switch(false);
  return session.start();
}
const share = new Share(
  $,
  line,
  status,
  () => session.program.typed(),
  (text) => {
    const { predict, values } = predicting.link;
    if (lesson.exercise && text === "" && values.length === lesson.exercise.count)
      return lessonLink({ predict: true, exercise: lesson.exercise });
    const { step, walk } = session.shown,
      earlier = step && (step[0] !== step[1] || walk);
    return lessonLink({
      input: text,
      predict,
      values,
      step: earlier ? { step: step[0], sub: walk ? walk.sub + 1 : null } : null,
    });
  },
);
handGestures($("picture-frame"), picture);
const progress = new Progress({
  box: $("progress-box"),
  bar: $("progress"),
  text: $("progress-text"),
});
// Once the input has ended, what is typed stays in the field, and the page says why.
function typeNow(bytes) {
  const taken = session.type(bytes);
  if (!taken)
    status.say(
      "input",
      "The input has ended: the program reads nothing more. Start again for a new session.",
    );
  return taken;
}
// With Predict on, lines wait for their places to be picked.
function type(bytes) {
  if (!predicting.on || session.program.inputEnded) return typeNow(bytes);
  predicting.hold(bytes);
  return true;
}
const predicting = new Predicting(
  {
    button: $("predict"),
    panel: $("predicting"),
    said: $("predict-said"),
    score: $("score"),
    toPlace: $("to-place"),
  },
  session,
  typeNow,
  {
    // The keyboard goes from the field to the places, and back once one is picked.
    asked: () => {
      if (document.activeElement !== line) return;
      targets.focus();
      viewport.showAbove($("predict-said"));
    },
    picked: () => line.focus(),
  },
);
new Exercise(
  {
    details: $("exercise"),
    form: $("exercise-form"),
    values: $("exercise-values"),
    count: $("exercise-count"),
    from: $("exercise-from"),
    to: $("exercise-to"),
    repeat: $("exercise-repeat"),
    seed: $("exercise-seed"),
  },
  status,
  (opened, fragment) => {
    history.replaceState(null, "", fragment);
    openLesson(opened);
  },
);
const field = new Field(line, {
  type,
  endInput: () => session.endInput(),
  stop: () => session.stop(),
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
const sessionControls = {
  field: line,
  endInput: $("end-input"),
  stop: $("stop"),
  startAgain: $("start-again"),
};
new Pacing(frames, session, {
  screen(quiet) {
    screen.render();
    if (quiet) viewport.keepFieldInWindow(); // once output stops: it costs a layout
    progress.show(session.progress, quiet);
    picture.working(!quiet);
  },
  pictureCost: (nodes) => picture.costOf(nodes),
});

// The session's events, to the views.
session.on("started", () => {
  screen.clear(session.transcript);
  steps.reset();
  comparing.stop();
  predicting.clear();
  document.body.dataset.state = "running";
  status.newSession();
  showEnded(sessionControls, false);
  share.hide();
  line.value = "";
  line.focus();
});
session.on("output", () => screen.written());
session.on("running", () => (document.body.dataset.state = "running"));
session.on("waiting", () => {
  if (linkInput.pending) frames.task(typeLinkLine);
});
session.on("drawn", (drawn) => steps.steps(drawn.number));
session.on("shown", (shown) => {
  const { nodes, newest, step, spent, walk } = shown;
  // While a value waits for its place, the latest tree shows its empty places.
  const places = predicting.asking !== null && !walk && (!step || step[0] === step[1]);
  // The words and figures first: the picture is sized to the frame that they leave.
  showFigures($("figures"), shown.figures);
  comparing.shown(shown);
  picture.draw(
    nodes,
    newest,
    spent,
    step,
    walk ? { compared: walk.compared, caption: walkInWords(step, walk) } : { places },
  );
  table.show(nodes);
  $("step-listing").textContent = listing(nodes);
  if (step) steps.at(session.step);
});
session.on("state", (state) => {
  document.body.dataset.state = state;
  if (state !== "waiting" || linkInput.pending) return;
  predicting.settled();
  if (lessonLeft) {
    const { predict, values, step } = lessonLeft;
    lessonLeft = null;
    if (predict) predicting.switch(true);
    if (values.length > 0) predicting.hold(encoder.encode(values.map((v) => `${v}\n`).join("")));
    if (step) session.show(step.step, 0, step.sub === null ? null : step.sub - 1);
  }
});
// The field is named by the prompt the program waits with.
session.on("prompt", (prompt) => {
  if (prompt.trim() !== "") line.setAttribute("aria-label", prompt.trim());
});
session.on("said", (words) => spoken.say(words));
session.on("ended", (reason) => {
  status.say("session", reason);
  showEnded(sessionControls, true);
});

// The controls, to the session and the views.
$("screen").addEventListener("click", () => {
  if (!line.disabled && window.getSelection().isCollapsed) line.focus();
});
$("end-input").addEventListener("click", () => {
  session.endInput();
  line.focus();
});
$("stop").addEventListener("click", () => session.stop());
$("fit").addEventListener("click", () => picture.fit());
$("zoom-in").addEventListener("click", () => picture.zoom(1.25));
$("zoom-out").addEventListener("click", () => picture.zoom(0.8));
$("actual-size").addEventListener("click", () => picture.actualSize());
new Presenting($("present"), picture, $("screen"));
$("start-again").addEventListener("click", () => session.start());
saving(
  { output: $("save-output"), input: $("save-input"), picture: $("save-picture") },
  status,
  () => session.program,
  picture,
);
checking(
  {
    open: $("check-open"),
    chooser: $("check-file"),
    pasted: $("check-pasted"),
    run: $("check-run"),
    report: $("check-report"),
  },
  () => session.program,
);
openFiles(
  { button: $("open-input"), chooser: $("open-file"), dropZone: $("screen") },
  line,
  status,
  type,
);

// A link's #input= is typed a line at each prompt, in a task: a link of many lines is not
// held back a few ms a line.
function typeLinkLine() {
  if (linkInput.pending && session.program.waiting)
    field.enter(line.value + linkInput.next(), { asRead: true });
}

const encoder = new TextEncoder();

// What the tests read: the kept text exactly as the screen shows it.
window.quillmere = { transcript: () => screen.text() };

// Lines typed before the scripts ran are in the field: they are the first session's input.
// A lesson's link opened over this page (pasted into the address bar) is a new session.
window.addEventListener("hashchange", () => openLesson(readLink(location.hash, status)));

const typedEarly = line.value;
openLesson(lesson);
field.enter(typedEarly);
