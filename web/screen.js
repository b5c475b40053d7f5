// The terminal screen: the rows in view of the session's transcript (a Scrollback), and a
// few more, drawn as one element each in #transcript, which is made as tall as all kept
// rows and as wide as the widest, so that every line can be scrolled to and read whole. Of
// a long row only the columns in view, and some more, are drawn: a deep tree's lines run
// to thousands of characters. The text field sits at the cursor, after the last row's
// text. A frame reads no layout: the row height and the character width are measured
// once, and again when the screen changes size; the scroll position comes from scroll
// events.
const extraRows = 10; // drawn above and below the rows in view
const extraColumns = 100; // and left and right of the columns in view
const fieldColumns = 24; // the field's width, where the view has room

export class Screen {
  // Its elements, the page's scheduler (frames.js), and the transcript it shows first.
  constructor({ scroller, transcript, field, notice, probe }, frames, scrollback) {
    Object.assign(this, { scroller, transcript, field, notice, probe, frames });
    this.redraw = () => this.render();
    this.following = true; // the view follows new output unless scrolled back
    this.scrollTop = 0;
    this.scrollLeft = 0;
    this.viewHeight = 0;
    this.viewWidth = 0;
    this.measure();
    new ResizeObserver(() => {
      const before = [this.viewWidth, this.viewHeight];
      this.measure();
      // A new size may have moved the field out of the window; the first notice, which
      // comes late in a busy WebKit, is no new size, and must not undo a scroll made since.
      if (this.viewWidth !== before[0] || this.viewHeight !== before[1]) this.reveal = true;
      this.changed();
    }).observe(scroller);
    scroller.addEventListener("scroll", () => {
      // The screen's own scroll coming back says nothing of the user: a view height not yet
      // observed (a progress bar shown meanwhile) must not make it stop following.
      if (this.ownScroll()) return;
      this.scrolled();
      this.changed();
    });
    this.clear(scrollback);
  }

  // Scrolling and resizing redraw the rows at the next frame; new text waits for the
  // page's frame, which renders it.
  changed() {
    this.dirty = true;
    this.frames.frame(this.redraw);
  }

  // Whether the screen is where it last put itself. The browser may round or clamp that by a
  // pixel (the rows' height is worked out, not measured): taken for the user's, the end
  // just short of a window made shorter read as scrolled back, and the field was left out.
  ownScroll() {
    const scroller = this.scroller;
    return (
      Math.abs(scroller.scrollTop - this.scrollTop) <= 1 &&
      Math.abs(scroller.scrollLeft - this.scrollLeft) <= 1
    );
  }

  // Where the screen is scrolled to, and whether that is the end, which new output follows.
  // Against the screen's own sizes as they are now: a scroll that a resize clamped can come
  // before the resize is observed, and with the old height it read as scrolled back.
  scrolled() {
    const scroller = this.scroller;
    this.scrollTop = scroller.scrollTop;
    this.scrollLeft = scroller.scrollLeft;
    this.following =
      this.scrollTop + scroller.clientHeight >= scroller.scrollHeight - this.rowHeight / 2;
  }

  measure() {
    const box = this.probe.getBoundingClientRect();
    this.rowHeight = box.height;
    this.charWidth = box.width / this.probe.textContent.length;
    this.viewHeight = this.scroller.clientHeight;
    this.viewWidth = this.scroller.clientWidth;
    this.padding = { top: this.transcript.offsetTop, left: this.transcript.offsetLeft };
    // Scrollbars that float over the text (WebKitGTK's) take no room of their own, and under
    // a mouse they cover the last row and the widest line's end when they show: those get
    // room past them. A finger's (a phone's) only show where the view is, and take no touch.
    const scrolls = document.createElement("div");
    scrolls.style.cssText = "position: absolute; visibility: hidden; overflow: scroll; width: 4rem";
    this.scroller.append(scrolls);
    const covering =
      scrolls.offsetWidth === scrolls.clientWidth && matchMedia("(pointer: fine)").matches;
    this.floating = covering ? 1.5 * this.rowHeight : 0;
    scrolls.remove();
  }

  // A new session's transcript (a Scrollback), which it writes and this shows.
  clear(scrollback) {
    this.scrollback = scrollback;
    this.transcript.replaceChildren();
    this.rows = []; // the row elements drawn, each with the kept row it shows
    this.height = 0;
    this.following = true;
    this.dirty = true;
  }

  // New bytes in the transcript.
  written() {
    this.dirty = true;
  }

  // Once a frame, when something changed.
  render() {
    // Put away (while the picture is presented), the screen has no rows to measure by: it
    // stays dirty, and is drawn once it is back.
    if (!this.dirty || !(this.rowHeight > 0)) return;
    this.dirty = false;
    // A scroll whose event has not come yet (WebKit can send it after this frame) is where
    // the user, or a script, put the screen: output must not take it back to the end.
    if (!this.ownScroll()) this.scrolled();
    const back = this.scrollback,
      rowHeight = this.rowHeight;
    const height = back.rows * rowHeight + this.floating,
      width = (back.widest + 2) * this.charWidth + this.floating;
    this.transcript.style.height = `${height}px`;
    this.transcript.style.width = `${width}px`;
    this.height = height + this.padding.top * 2;
    let top = this.scrollTop;
    if (this.following) top = Math.max(0, this.height - this.viewHeight);
    // New output while following: the view goes across as far as the cursor needs, and
    // no further, as a terminal's cursor stays in view.
    const fieldLeft = this.padding.left + back.cursor * this.charWidth;
    let left = this.scrollLeft;
    if (this.following && back.end !== this.shownEnd)
      left = Math.max(0, fieldLeft + 4 * this.charWidth + this.padding.left - this.viewWidth);
    this.shownEnd = back.end;
    if (left !== this.scrollLeft) {
      this.scroller.scrollLeft = left;
      this.scrollLeft = left;
    }
    const first = Math.max(0, Math.floor(top / rowHeight) - extraRows);
    const last = Math.min(back.rows, Math.ceil((top + this.viewHeight) / rowHeight) + extraRows);
    const from = Math.max(0, Math.floor(this.scrollLeft / this.charWidth) - extraColumns);
    const to = Math.ceil((this.scrollLeft + this.viewWidth) / this.charWidth) + extraColumns;
    // Each element shows one kept row, from column `from`; a row's text changes only
    // while it is the last.
    const firstLine = back.dropped + first,
      newest = back.dropped + back.rows - 1;
    while (this.rows.length > last - first) this.rows.pop().element.remove();
    while (this.rows.length < last - first) {
      const element = document.createElement("div");
      this.transcript.append(element);
      this.rows.push({ element, key: "" });
    }
    for (let i = first; i < last; i++) {
      const row = this.rows[i - first],
        line = firstLine + (i - first);
      const length = line === newest ? back.end - back.start(i) : -1; // -1: complete
      const key = `${line} ${length} ${from}`;
      if (row.key === key) continue;
      row.element.textContent = back.row(i).slice(from, to);
      row.element.style.top = `${i * rowHeight}px`;
      row.element.style.left = `${from * this.charWidth}px`;
      row.key = key;
    }
    // The field ends where the view does, so that the browser never scrolls the screen
    // sideways to show it; what is typed past its end scrolls inside it.
    const room = this.scrollLeft + this.viewWidth - this.padding.left - fieldLeft;
    this.field.style.top = `${this.padding.top + (back.rows - 1) * rowHeight}px`;
    this.field.style.left = `${fieldLeft}px`;
    this.field.style.width = `${Math.max(4 * this.charWidth, Math.min(fieldColumns * this.charWidth, room))}px`;
    if (this.following && top !== this.scrollTop) {
      this.scroller.scrollTop = top;
      this.scrollTop = top;
    }
    // Only a screen that follows output goes to the field: one scrolled back stays.
    if (this.reveal && this.following && document.activeElement === this.field)
      this.field.scrollIntoView({ block: "nearest" });
    this.reveal = false;
    this.notice.hidden = back.dropped === 0;
    this.notice.textContent =
      `${back.dropped.toLocaleString("en")} earlier lines are no longer shown; ` +
      "Save output still has every byte.";
  }

  text() {
    return this.scrollback.text();
  }

  // The line being written, where the field is: the prompt while the program waits.
  cursorText() {
    const back = this.scrollback;
    return back.cursor <= 1000 ? back.row(back.rows - 1) : "";
  }
}
