// The page's one scheduler. What changes the page waits for the next animation frame, where
// each job runs once however often it was asked for since the last; what must not hold a
// frame up (the picture, which can cost tens of milliseconds) runs in a task of its own,
// so that a key pressed meanwhile waits for one job only. Tasks are messages rather than
// timers, which the browser holds back once many follow each other.
export class Frames {
  constructor() {
    this.jobs = new Set(); // for the next frame
    this.frameAsked = false;
    this.tasks = [];
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = () => this.tasks.shift()?.();
  }

  // Runs job(frameStart) at the next frame, once.
  frame(job) {
    this.jobs.add(job);
    if (this.frameAsked) return;
    this.frameAsked = true;
    requestAnimationFrame((frameStart) => {
      this.frameAsked = false;
      const jobs = [...this.jobs];
      this.jobs.clear();
      for (const job of jobs) job(frameStart);
    });
  }

  // Runs job in a task of its own, after what is already waiting.
  task(job) {
    this.tasks.push(job);
    this.channel.port2.postMessage(null);
  }

  // Runs job in a task once the next frame is drawn: the time until then is what a change
  // to the page cost, mostly the browser's own work on it after the script has run.
  afterPaint(job) {
    this.frame(() => this.task(job));
  }
}
