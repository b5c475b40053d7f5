// What the page says in words of its own: the status line, one message at a time, and the
// live region, where the program's answers are spoken. Every module that says something
// says it here, under its own name: only that module takes its message back, and any other
// message replaces it. A message lasts for the session it was said in, and goes when the
// next one starts; one said for the next session (of a link, before its session began)
// lasts through that one instead.
export class Status {
  constructor(element) {
    this.element = element;
    this.who = null; // who said the message shown, or null
    this.forNextSession = false;
  }

  say(who, words, { forNextSession = false } = {}) {
    Object.assign(this, { who, forNextSession });
    this.element.textContent = words;
  }

  // Takes back what `who` said, if it is still what the line says.
  clear(who) {
    if (this.who === who) this.say(null, "");
  }

  // A new session: what was said of the last one goes.
  newSession() {
    if (this.forNextSession) this.forNextSession = false;
    else this.say(null, "");
  }
}

// The polite live region: each answer is said once, the same words again included.
export class LiveRegion {
  constructor(element) {
    this.element = element;
  }

  say(words) {
    // The same words again, after a second refused line, must change the region to be heard.
    this.element.textContent = "";
    setTimeout(() => (this.element.textContent = words), 50);
  }
}
