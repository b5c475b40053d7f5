// The picture of the tree: root at the top, each node at its place in ascending order
// across and its depth down, an edge to each child, the newest node marked and the way it
// went down from the root. The edges are one path and the boxes another. The values, one
// <text> each, go in as many a frame as a few milliseconds allow, nearest the newest first:
// laying out thousands at once would hold the keyboard up.
import { pictureInWords } from "./answers.js";
import { withPlaces } from "./predict.js";
import { wayDown } from "./tree.js";
import { columns } from "./layout.js";
import { Glide, glideMost, wayKeys } from "./glide.js";

// A frame adds values for this long, at least the first many and at most the second: 150 a
// frame took 20 frames to draw 3,000, a third of a second in which the page did little
// else; more than 600 made a frame that the browser took 50 ms to lay out and paint.
const textsMilliseconds = 6;
const textsPerFrame = 150;
const mostTextsPerFrame = 1500;
const drawnWhole = 1000; // a larger tree's boxes and edges are drawn only near the view
// An earlier step first shows only the values nearest its newest, and the rest once it has
// stood this long: a held key or a drag draws a picture every few frames, and each one's
// values, laid out and dropped, would be garbage faster than the collector comes.
const textsWhileMoving = 30;
// A picture of this many nodes or more tells what a node costs; until one does, a node is
// taken to cost this many milliseconds (3,000 cost 100 ms in Chromium on a 2026 desktop).
const bigPicture = 500;
const firstNodeCost = 0.03;
const settleMilliseconds = 100;
// The caption with no tree yet, while the program waits and while it works.
const emptyCaptions = { quiet: "The tree is empty.", working: "Working…" };
// The least scale at which a value is 12 px tall: its text, 13 px in the picture's own
// units, has a rectangle 15 units tall (in Chromium and WebKit; Firefox's is taller).
const readable = 12 / 15;
// The most a tree is enlarged to fill its frame: a value's text about 45 px tall, big on a
// projector, and a tree of a few nodes still looks like a tree.
const largest = 3;
// The first view's scale for a tree that fills the frame at `filled`: above its own size,
// one of a few steps down from `largest`, so that a growing tree shrinks now and then, not
// at each insertion.
function enlargement(filled) {
  if (filled <= 1) return filled;
  let step = largest;
  while (step * 0.8 >= 1 && step > filled) step *= 0.8;
  return Math.max(1, Math.min(step, filled));
}

// Levels are this far apart, in the picture's units, or for a deep tree as little as the
// second, its boxes then slimmer, down to the third.
const spread = 40;
const closest = 20;
const slimmest = 18;
const margin = 12; // around the tree, in the picture's units
const lessMotion = window.matchMedia("(prefers-reduced-motion: reduce)"); // asked once, kept live
const hidden = 6 / 13; // below this scale the values are too small to read, and left out
const smallestTarget = 24; // px: an empty place to pick is never smaller, on a phone too

export class Picture {
  // The <svg>, its scrolling frame, the caption, the page's scheduler (frames.js), and the
  // buttons for the empty places (targets.js).
  constructor(svg, frame, caption, frames, targets) {
    Object.assign(this, { svg, frame, caption, frames, targets });
    this.work = null; // the values still to add, for the picture being drawn
    this.nodeCost = firstNodeCost; // milliseconds, as the newest big picture says
    this.endGlide = () => {}; // puts each node of a glide at its place at once
    this.borders = null; // the frame's borders, across and down, once measured
    this.size = "auto"; // 'auto', 'fit' (Fit was pressed), or the scale zoomed to
    this.grown = { most: largest }; // the most the first view enlarges
    // the picture's own size, its newest node, and the least scale its targets allow
    this.shape = { width: 1, height: 1, newest: null, least: 0 };
    this.current = 1; // the scale, one for both ways, so that nothing changes its shape
    this.empty = true; // whether it shows no tree yet
    this.busy = false; // whether the program works: until its first tree, the caption says so
    // The picture's elements are made once and only changed: a held key draws dozens of
    // pictures of thousands of values a second, and new elements for each would be garbage
    // faster than the collector comes. The newest node's box is there only while there is one.
    const element = (tag, className) => {
      const made = document.createElementNS(svg.namespaceURI, tag);
      made.setAttribute("class", className);
      return made;
    };
    this.paths = {
      edges: element("path", "edges"),
      way: element("path", "way"),
      boxes: element("path", "boxes"),
      places: element("path", "places"),
      newest: element("path", "newest"),
      compared: element("path", "compared"),
    };
    this.group = element("g", "nodes");
    this.texts = [];
    const { edges, way, boxes, places } = this.paths;
    svg.replaceChildren(edges, way, boxes, places, this.group);
    this.outline = null; // what drawPaths needs of the picture shown
    this.redrawPaths = () => this.drawPaths();
    // A frame that changes size (a message above it, the window's) keeps a tree that fills
    // it filling it, and no larger; a view zoomed by hand, meanwhile too, stays as it is.
    // The frame's new room comes with the notice: measured again, after values were added,
    // it would cost a big tree's layout.
    const rescale = (room) => {
      if (this.empty || (this.size !== "auto" && this.size !== "fit")) return;
      const { width, depth, down } = this.shape;
      const { drawing, places } = this.drawn;
      if (!places && this.levelsApart(width, depth, room) !== down) this.draw(...drawing);
      else if (this.chosenScale(room) !== this.current) this.scale();
    };
    new ResizeObserver((entries) => {
      const box = entries.at(-1).borderBoxSize?.[0],
        [across, down] = this.borders ?? [0, 0];
      const room =
        box && this.borders ? [box.inlineSize - across, box.blockSize - down] : undefined;
      frames.frame(() => rescale(room));
    }).observe(frame);
    frame.addEventListener("scroll", () => {
      const drawn = this.outline?.around;
      if (!drawn) return;
      const [left, top, width, height] = this.view();
      if (Math.abs(left - drawn[0]) > width / 2 || Math.abs(top - drawn[1]) > height / 2)
        frames.frame(this.redrawPaths);
    });
  }

  // The part of the picture in the frame, in the picture's units: left, top, width, height.
  view() {
    const frame = this.frame,
      scale = this.current;
    return [frame.scrollLeft, frame.scrollTop, frame.clientWidth, frame.clientHeight].map(
      (pixels) => pixels / scale,
    );
  }

  // The boxes and the edges. Of a tree of thousands only those within a view's width and
  // height of the view are drawn, as the screen draws only its rows in view, and again
  // once it has moved half a view: a held key draws dozens of pictures a second, and the
  // paths of every node each time were garbage faster than the collector came.
  drawPaths() {
    if (this.outline === null) return;
    const { nodes, x, y, box, edge, newest } = this.outline;
    const [left, top, width, height] = this.view();
    const culled = nodes.length > drawnWhole && width > 0 && height > 0;
    // Whether a box from (x0, y0) to (x1, y1) is near the view.
    const near = (x0, y0, x1, y1) =>
      !culled ||
      (x1 >= left - width &&
        x0 <= left + 2 * width &&
        y1 >= top - height &&
        y0 <= top + 2 * height);
    let edges = "",
      boxes = "",
      places = ""; // the edge to an empty place, drawn dashed; its button is the place
    for (let i = 0; i < nodes.length; i++) {
      const { parent, depth, place } = nodes[i];
      if (place >= 0) {
        if (parent >= 0) places += edge(i);
        continue;
      }
      if (parent >= 0) {
        const [from, to] = [x(parent), x(i)];
        if (near(Math.min(from, to), y(depth - 1), Math.max(from, to), y(depth))) edges += edge(i);
      }
      if (i !== newest && near(x(i), y(depth), x(i), y(depth))) boxes += box(i);
    }
    this.paths.edges.setAttribute("d", edges);
    this.paths.boxes.setAttribute("d", boxes);
    this.paths.places.setAttribute("d", places);
    this.outline.around = culled ? [left, top] : null;
  }

  // Sizes the picture in its frame: filling it, enlarged up to `largest` or made smaller,
  // when the whole tree is readable so, or once Fit is pressed at any size; otherwise as
  // zoomed, at first its own size, and never smaller than fills the frame, so that a
  // smaller tree (an earlier step) is not left a dot. The point `around` (x, y in the
  // frame's box) stays where it is; without one, the newest node is kept in view, across in
  // the middle, down low enough to show its way up.
  scale(around = null) {
    const { width, height, newest } = this.shape,
      frame = this.frame,
      before = this.current;
    const scale = this.chosenScale();
    const [left, top] = [frame.scrollLeft, frame.scrollTop];
    const shifted = around !== null ? this.shownLeft() : 0; // a small picture is centred
    this.svg.setAttribute("width", width * scale);
    this.svg.setAttribute("height", height * scale);
    // Values too small to read are left out of sight, so that the shape shows.
    this.svg.classList.toggle("unreadable", scale < hidden);
    this.targets.scaled(scale, width * scale, height * scale);
    this.current = scale;
    if (around !== null) {
      frame.scrollLeft =
        ((left - shifted + around[0]) / before) * scale + this.shownLeft() - around[0];
      frame.scrollTop = ((top + around[1]) / before) * scale - around[1];
    } else if (newest !== null) {
      frame.scrollLeft = newest[0] * scale - frame.clientWidth / 2;
      frame.scrollTop = newest[1] * scale - frame.clientHeight * 0.7;
    }
    this.drawPaths();
  }

  // The scale the view asks for in the frame as it is now (scale() says which).
  chosenScale([roomAcross, roomDown] = this.room()) {
    const { width, height } = this.shape;
    // A pixel short of the room: a picture that fills it to a fraction of a pixel would
    // bring up the scroll bars in Firefox, which then leave it too little.
    const filled = Math.min((roomAcross - 1) / width, (roomDown - 1) / height, largest);
    // The first view enlarges a small tree no more than it did before, as the tree grows
    // or the frame changes: a tree that only shrinks to keep fitting moves less, insertion
    // by insertion, than one refitted each time. A new tree, or Actual size, starts again.
    const chosen =
      this.size === "fit"
        ? filled
        : this.size !== "auto"
          ? Math.max(this.size, filled) // zoomed out no further than the whole tree
          : filled >= readable
            ? (this.grown.most = Math.min(enlargement(filled), this.grown.most))
            : 1;
    return Math.max(chosen, this.shape.least); // empty places big enough to pick
  }

  // How far apart levels are drawn for a tree this wide and deep: `spread`; for a tree too
  // deep for its frame, closer, as far as its shape then matches the frame's, or it fits
  // at its own size: a chain of 30 is then readable whole.
  levelsApart(width, depth, [roomAcross, roomDown] = this.room()) {
    const edges = 2 * margin + slimmest;
    const matching = ((width * roomDown) / roomAcross - edges) / depth,
      fitting = (roomDown - edges) / depth;
    return depth > 0 && roomAcross > 0
      ? Math.min(spread, Math.max(closest, matching, fitting))
      : spread;
  }

  // The frame's room without its scroll bars, across and down: a tree shown whole needs none.
  room() {
    const frame = this.frame;
    this.borders = [2 * frame.clientLeft, 2 * frame.clientTop]; // for the notices of new sizes
    return [frame.offsetWidth - this.borders[0], frame.offsetHeight - this.borders[1]];
  }

  // Back to the default view: whole if readable, otherwise at its own size.
  actualSize() {
    [this.size, this.grown.most] = ["auto", largest];
    this.scale();
  }

  fit() {
    this.size = "fit";
    this.scale();
  }

  // By a factor, from the scale shown now, around a point of the frame's box or else the
  // newest node.
  zoom(factor, around = null) {
    this.size = Math.min(4, Math.max(0.0005, this.current * factor));
    this.scale(around);
  }

  // Draws nodes (as parseDrawing gives them), newest being an index or -1, at step [k, n]
  // if given, after reading them took `spent` milliseconds; the cost counts that, this, the
  // later frames and the browser's work on each. Instead of the newest, `compared` may mark
  // the node a comparison is made with, and the way to it, with `caption` saying it; with
  // `places`, the tree's empty places are drawn, each with its button to pick it.
  draw(nodes, newest, spent, step = null, { compared = -1, places = false, caption = null } = {}) {
    // What to draw again for a frame whose shape asks for other levels.
    this.drawn = { drawing: [nodes, newest, 0, step, { compared, places, caption }], places };
    // Until this picture's own glide, if it has one, nothing glides.
    delete this.svg.dataset.gliding;
    this.endGlide = () => {};
    const started = performance.now() - spent;
    const was = this.whereShown(); // before anything changes: where the eye last saw each node
    if (nodes.length === 0) [this.size, this.grown.most] = ["auto", largest]; // a new tree: the default view
    const tree = nodes; // without its places
    if (places) [nodes, newest] = [withPlaces(nodes), -1];
    const longest = nodes.reduce((widest, node) => Math.max(widest, node.value.length), 2);
    const boxWidth = longest * 8 + 12;
    // Two values on one level are a box and a small gap apart; a child a quarter of a box to
    // its side of its parent; a node and the next in ascending order on another level, 2 units.
    const across = columns(nodes, { across: boxWidth + 4, slant: boxWidth / 4, nudge: 2 });
    const depth = nodes.reduce((deepest, node) => Math.max(deepest, node.depth), 0),
      levels = tree.reduce((deepest, node) => Math.max(deepest, node.depth + 1), 0);
    // Empty places have room beyond them, clear of an overlay scroll bar at the frame's edge.
    const rim = places ? margin + 16 : margin;
    const width = rim * 2 + boxWidth + (across.at(-1) ?? 0);
    // Empty places to pick keep the levels apart: they are buttons a finger's size.
    const down = places ? spread : this.levelsApart(width, depth);
    const x = (i) => rim + boxWidth / 2 + across[i];
    // Boxes are 24 units tall, or, with levels closer than that allows, slimmer, down to 18
    // (the value's 13 and a little).
    const boxHeight = Math.max(slimmest, Math.min(24, down - 2)),
      radius = boxHeight / 2;
    const y = (depth) => rim + depth * down + radius;
    const height = rim * 2 + depth * down + boxHeight;
    // Every box is the same shape from its top left corner: the boxes of thousands of nodes
    // are one path built with few numbers written out.
    const arc = `a${radius} ${radius} 0 0 1 0`;
    const shape = `h${boxWidth - boxHeight}${arc} ${boxHeight}h${boxHeight - boxWidth}${arc}-${boxHeight}z`;
    // Where each node is drawn: at its place, or on its way there while it glides.
    const X = Float64Array.from(nodes, (node, i) => x(i)),
      Y = Float64Array.from(nodes, (node) => y(node.depth));
    const box = (i) => `M${X[i] - boxWidth / 2 + radius} ${Y[i] - radius}${shape}`;
    const edge = (i) => {
      const parent = nodes[i].parent;
      return `M${X[parent]} ${Y[parent]}L${X[i]} ${Y[i]}`;
    };
    // The newest value's way down: the edges from the root to it; or the way to the node
    // compared with.
    const path = compared >= 0 ? [...wayDown(nodes, compared), compared] : wayDown(nodes, newest);
    const wayEdges =
      compared >= 0 ? path.slice(1) : path.length > 0 ? [...path.slice(1), newest] : [];
    const svg = this.svg;
    svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    const paths = this.paths;
    // The way down and the marked box, drawn again at each step of a glide.
    const marks = () => {
      paths.way.setAttribute("d", wayEdges.map(edge).join(""));
      for (const [mark, at] of [
        [paths.newest, newest],
        [paths.compared, compared],
      ])
        if (at >= 0) mark.setAttribute("d", box(at));
    };
    marks();
    for (const [mark, at] of [
      [paths.newest, newest],
      [paths.compared, compared],
    ]) {
      if (at >= 0) this.group.before(mark);
      else mark.remove();
    }
    this.group.replaceChildren();
    const way = new Set(path);
    this.empty = tree.length === 0;
    this.caption.textContent =
      caption ?? (this.empty ? this.emptyCaption() : pictureInWords(tree, newest, levels, step));
    // What is kept in view: the newest node, the one compared with, or the root.
    const focus =
      compared >= 0 ? compared : places ? nodes.findIndex((node) => node.parent < 0) : newest;
    this.shape = {
      width,
      height,
      depth,
      down,
      newest: focus >= 0 ? [x(focus), y(nodes[focus].depth)] : null,
      // Places on one level are a box and a gap apart, on two levels a level apart.
      least: places ? Math.max(smallestTarget / boxWidth, (smallestTarget + 2) / down) : 0,
    };
    if (places)
      this.targets.show(
        nodes.flatMap((node, i) =>
          node.place >= 0
            ? [{ place: node.place, name: node.name, x: x(i), y: y(node.depth) }]
            : [],
        ),
        boxWidth,
      );
    else this.targets.clear();
    const keys = nodes.length <= glideMost && !places ? wayKeys(nodes) : null;
    this.outline = { nodes, x, y, X, Y, keys, box, edge, newest, around: null };
    this.scale();
    const work = (this.work = {
      nodes,
      x,
      y,
      way,
      focus: Math.max(focus, 0),
      step: 0,
      visited: 0, // nodes gone through, their values added or, for a place, none to add
      placed: 0,
      cost: 0,
      // an earlier step's values wait; the latest tree's, which output brings, do not
      settledAt: performance.now() + (step && step[0] !== step[1] ? settleMilliseconds : 0),
      textNodes: [], // the node each placed <text> shows
    });
    if (keys && was) this.glide(work, keys, was, marks);
    this.addTexts(work, started);
  }

  // Where each node of the picture shown is on screen, by its way down (glide.js), in the
  // frame's pixels; null where nothing is to glide: a big tree, empty places, or a reader
  // who asked for less motion.
  whereShown() {
    const outline = this.outline;
    if (!outline?.keys || lessMotion.matches) return null;
    const { X, Y, keys } = outline,
      scale = this.current,
      [left, top] = [this.frame.scrollLeft - this.shownLeft(), this.frame.scrollTop];
    return new Map(keys.map((key, i) => [key, [X[i] * scale - left, Y[i] * scale - top]]));
  }

  // How far right of the frame's inner edge the picture's left edge is, scrolled or not: it
  // stands in the middle while it is narrower than the frame. A layout read.
  shownLeft() {
    const frame = this.frame;
    return (
      this.svg.getBoundingClientRect().left -
      frame.getBoundingClientRect().left -
      frame.clientLeft +
      frame.scrollLeft
    );
  }

  // Each node that stays glides from where it was on screen (`was`) to its place, redrawn
  // each frame with its edges, the way down and the marks.
  glide(work, keys, was, marks) {
    const scale = this.current,
      [left, top] = [this.frame.scrollLeft - this.shownLeft(), this.frame.scrollTop];
    const from = new Map(
      [...was].map(([key, [cx, cy]]) => [key, [(cx + left) / scale, (cy + top) / scale]]),
    );
    const { nodes, x, y, X, Y } = this.outline,
      outline = this.outline;
    const glide = new Glide(keys, from, (i) => [x(i), y(nodes[i].depth)], performance.now());
    const move = (p) => {
      for (let i = 0; i < nodes.length; i++) [X[i], Y[i]] = glide.at(i, p);
      this.drawPaths();
      marks();
      work.textNodes.forEach((i, k) => {
        this.texts[k].setAttribute("x", X[i]);
        this.texts[k].setAttribute("y", Y[i]);
      });
    };
    move(0);
    this.svg.dataset.gliding = "";
    let ended = false;
    // What is saved is the picture as it will stand: the glide ends at once.
    const end = () => {
      ended = true;
      delete this.svg.dataset.gliding;
    };
    this.endGlide = () => {
      end();
      move(1);
    };
    const step = () => {
      if (ended || this.outline !== outline) return; // ended, or a newer picture took over
      const p = glide.progress(performance.now());
      move(p);
      if (p < 1) this.frames.frame(step);
      else end();
    };
    this.frames.frame(step);
  }

  // The next values, outward from the focus: focus, one after, one before, ..., at least
  // 150 and as many more as a few milliseconds allow, the first of them in the task that
  // drew the rest, so that the frame that shows the picture shows a tree of hundreds whole.
  // An earlier step's first 30 come at once, the rest once the picture has stood a moment.
  addTexts(work, started = performance.now()) {
    if (work !== this.work) return; // a newer picture has replaced this one
    const { nodes, way, focus } = work,
      { X, Y } = this.outline;
    const added = document.createDocumentFragment();
    const began = performance.now(),
      moving = began < work.settledAt;
    const more = (count) =>
      moving
        ? count < textsWhileMoving
        : count < textsPerFrame ||
          (count < mostTextsPerFrame &&
            (count % 50 !== 0 || performance.now() - began < textsMilliseconds));
    for (let count = 0; more(count) && work.visited < nodes.length; work.step++) {
      const step = work.step,
        i = focus + (step % 2 ? (step + 1) / 2 : -step / 2);
      if (i < 0 || i >= nodes.length) continue;
      work.visited++;
      if (nodes[i].place >= 0) continue;
      const text = this.text(work.placed);
      text.setAttribute("x", X[i]);
      text.setAttribute("y", Y[i]);
      work.textNodes.push(i);
      if (way.has(i)) text.setAttribute("class", "path");
      else text.removeAttribute("class");
      text.firstChild.data = nodes[i].value;
      added.append(text);
      count++;
      work.placed++;
    }
    this.group.append(added);
    const scripted = performance.now() - started;
    this.frames.afterPaint(() => {
      // The browser's part: the time from the frame's start to its end, at most.
      work.cost += scripted + Math.max(0, performance.now() - work.frameStart);
    });
    const next = (frameStart) => {
      work.frameStart = frameStart;
      if (work.visited >= nodes.length) return;
      const wait = work.settledAt - performance.now();
      if (wait <= 0) this.addTexts(work);
      else setTimeout(() => this.frames.frame(next), wait);
    };
    this.frames.frame(next);
  }

  // Whether the program works, for the caption of a picture with no tree yet.
  working(busy) {
    if (busy === this.busy) return;
    this.busy = busy;
    if (this.empty) this.caption.textContent = this.emptyCaption();
  }

  emptyCaption = () => emptyCaptions[this.busy ? "working" : "quiet"];

  // What is shown, for a file of it (picturefile.js): the nodes and where each is, those on
  // the way down, the picture's size, the scale, the part in view (as view() gives it), the
  // paths as drawn, and the caption.
  shown() {
    this.endGlide();
    const { nodes = [], x, y, way = new Set() } = this.work ?? {};
    return {
      nodes,
      x,
      y,
      way,
      width: this.shape.width,
      height: this.shape.height,
      scale: this.current,
      view: this.view(),
      paths: [...this.svg.querySelectorAll("path")].map((path) => ({
        class: path.getAttribute("class"),
        d: path.getAttribute("d"),
      })),
      caption: this.caption.textContent,
    };
  }

  // The kth of the kept <text> elements, made the first time it is needed.
  text(k) {
    while (this.texts.length <= k) {
      const text = document.createElementNS(this.svg.namespaceURI, "text");
      text.append("");
      this.texts.push(text);
    }
    return this.texts[k];
  }

  // What a picture of `count` nodes is likely to cost: what the newest has cost so far, all
  // its frames counted, or, if more, count at the cost of a node in the newest big one (or,
  // before one is drawn, in one on a machine of today).
  costOf(count) {
    const work = this.work;
    if (work && work.visited === work.nodes.length && work.nodes.length >= bigPicture)
      this.nodeCost = work.cost / work.nodes.length;
    return Math.max(work ? work.cost : 0, count * this.nodeCost);
  }
}
