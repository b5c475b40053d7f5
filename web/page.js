// The page's plot: a session of the program (session.js, its module from loading.js) typed
// into through the field (field.js), shown on a terminal screen (screen.js) and as a picture
// (picture.js, zoomed by hand by gestures.js) and a table (treetable.js), at the step the
// Step slider chooses (steps.js); around it Share and links (share.js), files (files.js),
// downloads (saving.js), progress (progress.js), the window (viewport.js) and what the page
// says (status.js), all timed by one scheduler (frames.js) as pacing.js has it. This file
// builds them and binds the controls to the session and the session's events to the views;
// calls go one way, from here down.
import { showEnded } from "./controls.js";
import { Field } from "./field.js";
import { openFiles } from "./files.js";
import { Frames } from "./frames.js";
import { handGestures } from "./gestures.js";
import { loadModule } from "./loading.js";
import { Pacing } from "./pacing.js";
import { Picture } from "./picture.js";
import { Progress } from "./progress.js";
import { saving } from "./saving.js";
import { Screen } from "./screen.js";
import { Session } from "./session.js";
import { LinkInput, Share } from "./share.js";
import { LiveRegion, Status } from "./status.js";
import { Steps } from "./steps.js";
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
);
const picture = new Picture($("picture"), $("picture-frame"), $("picture-caption"), frames);
const table = new TreeTable($("tree-details"), $("tree-table").tBodies[0]);
const steps = new Steps(
  { slider: $("step"), number: $("step-number"), count: $("step-count") },
  { go: (k) => session.show(k), hold: (held) => session.hold(held) },
);
const share = new Share($, line, status, () => session.program.typed());
const linkInput = new LinkInput(location.hash, status);
handGestures($("picture-frame"), picture);
const progress = new Progress({
  box: $("progress-box"),
  bar: $("progress"),
  text: $("progress-text"),
});
// Once the input has ended, what is typed stays in the field, and the page says why.
function type(bytes) {
  const taken = session.type(bytes);
  if (!taken)
    status.say(
      "input",
      "The input has ended: the program reads nothing more. Start again for a new session.",
    );
  return taken;
}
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
  pictureCost: () => picture.cost,
});

// The session's events, to the views.
session.on("started", () => {
  screen.clear();
  steps.reset();
  document.body.dataset.state = "running";
  status.newSession();
  showEnded(sessionControls, false);
  share.hide();
  line.value = "";
  line.focus();
});
session.on("output", (bytes, offset, length) => screen.write(bytes, offset, length));
session.on("running", () => (document.body.dataset.state = "running"));
session.on("waiting", () => {
  if (linkInput.pending) frames.task(typeLinkLine);
});
session.on("drawn", (drawn) => steps.steps(drawn.number));
session.on("shown", ({ nodes, newest, step, spent }) => {
  picture.draw(nodes, newest, spent, step);
  table.show(nodes);
  if (step) steps.at(session.step);
});
session.on("state", (state) => (document.body.dataset.state = state));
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
$("start-again").addEventListener("click", () => session.start());
saving(
  { output: $("save-output"), input: $("save-input"), picture: $("save-picture") },
  status,
  () => session.program,
  picture,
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

// What the tests read: the kept text exactly as the screen shows it.
window.quillmere = { transcript: () => screen.text() };

// Lines typed before the scripts ran are in the field: they are the first session's input.
const typedEarly = line.value;
session.start();
field.enter(typedEarly);
