// What is due on screen when, on the page's one scheduler (frames.js): while the program
// runs, the screen a few times a second and the picture less often, for a big one by what it
// costs; once it is quiet, both at once, and then the session settles (session.js). It
// listens to the session itself: whatever changes it, the next frame sees what is due.

// While the program runs, the picture is redrawn at most this often, and a big one takes at
// most this share of the time, the first of a run as well, by what its nodes are likely to
// cost; once it waits, at once. The screen is redrawn at most this often while it runs: a
// few frames a second are all that can be read of a flood of output, and each costs the
// browser a layout (at 50 ms, 1..600 pasted took 5% longer).
const pictureMilliseconds = 500;
const pictureShare = 0.1;
const screenMilliseconds = 100;

export class Pacing {
  // The scheduler, the session, and the views: screen(quiet) draws the screen and what goes
  // with it, pictureCost(nodes) is what a picture of that many nodes is likely to cost.
  constructor(frames, session, { screen, pictureCost }) {
    Object.assign(this, { frames, session, screen, pictureCost });
    this.paint = () => this.paintNow();
    this.drawLatest = () => this.drawLatestNow();
    this.pictureAsked = false;
    this.lastPicture = 0;
    this.lastScreen = 0;
    this.screenQuiet = false; // whether the screen was last drawn with the program quiet
    session.on("started", () => (this.screenQuiet = false));
    for (const event of ["output", "waiting", "ended"]) session.on(event, () => this.schedule());
    session.on("running", (resumed) => this.running(resumed));
  }

  // Something changed: the next frame sees what is due.
  schedule() {
    this.frames.frame(this.paint);
  }

  // A run of output starts (resumed: after the program waited): its first picture is due
  // only after the interval.
  running(resumed) {
    if (resumed) this.lastPicture = performance.now();
    this.screenQuiet = false;
  }

  paintNow() {
    const quiet = this.session.quiet;
    if (quiet || performance.now() - this.lastScreen >= screenMilliseconds) {
      this.screen(quiet);
      this.screenQuiet = quiet;
      this.lastScreen = performance.now();
    } else {
      this.schedule();
    }
    // The picture comes in a task of its own, so that a key pressed meanwhile waits for one
    // of the two only.
    const interval = Math.max(
      pictureMilliseconds,
      this.pictureCost(this.session.drawingsDone) / pictureShare,
    );
    if (performance.now() - this.lastPicture >= interval || quiet) {
      if (!this.pictureAsked) this.frames.task(this.drawLatest);
      this.pictureAsked = true;
    } else {
      this.schedule(); // the picture is due later
    }
  }

  // The latest complete drawing, and the session settled once the program is quiet: the
  // state says waiting only once the screen shows the last output too.
  drawLatestNow() {
    this.pictureAsked = false;
    this.session.latest();
    this.lastPicture = performance.now();
    if (this.session.quiet && this.screenQuiet) this.session.settle();
  }
}
