// The picture of the tree: root at the top, each node at its place in ascending order
// across and its depth down, an edge to each child, the newest node marked and the way it
// went down from the root. The edges are one path and the boxes another. The values, one
// <text> each, go in 150 a frame, nearest the newest first: laying out thousands at once
// would hold the keyboard up.
import { wayInWords } from "./answers.js";
import { wayDown } from "./tree.js";
import { columns } from "./layout.js";

const textsPerFrame = 150;
export const emptyCaption = "The tree is empty.";
const readable = 12 / 13; // the least scale at which a value, 13 px in the picture's own units, is 12 px tall
const hidden = 6 / 13; // below this scale the values are too small to read, and left out

// The light scheme's colours, as quillmere.css has them: a saved picture goes on paper and
// slides, whatever the scheme of the page it came from.
const paper = {
  text: "#1d1d1f",
  panel: "#ffffff",
  edge: "#7a7a74",
  accent: "#0b5cad",
  node: "#eef3fa",
  newest: "#ffd866",
};
// How far below its middle a value's baseline goes: digits are about 0.7 em tall.
const valueDrop = 13 * 0.35;

// The caption's words in lines of at most `width` characters.
function wrap(words, width) {
  const lines = [];
  for (const word of words.split(" ")) {
    if (lines.length > 0 && lines.at(-1).length + 1 + word.length <= width)
      lines[lines.length - 1] += ` ${word}`;
    else lines.push(word);
  }
  return lines;
}

export class Picture {
  // The <svg>, its scrolling frame, the caption, and the page's scheduler (frames.js).
  constructor(svg, frame, caption, frames) {
    Object.assign(this, { svg, frame, caption, frames });
    this.work = null; // the values still to add, for the picture being drawn
    this.size = "auto"; // 'auto', 'fit' (Fit was pressed), or the scale zoomed to
    this.shape = { width: 1, height: 1, newest: null }; // the picture's own size, and its newest node
    this.current = 1; // the scale, one for both ways, so that nothing changes its shape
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
      newest: element("path", "newest"),
    };
    this.group = element("g", "nodes");
    this.texts = [];
    svg.replaceChildren(this.paths.edges, this.paths.way, this.paths.boxes, this.group);
  }

  // Sizes the picture in its frame: whole when it fits with its values readable, or once
  // Fit is pressed, whole at any size up to its own; otherwise as zoomed, at first its own
  // size, and never smaller than the whole tree needs, so that a smaller tree (an earlier
  // step) is not left a dot. The point `around` (x, y in the frame's box) stays where it is; without one, the
  // newest node is kept in view, across in the middle, down low enough to show its way up.
  scale(around = null) {
    const { width, height, newest } = this.shape,
      frame = this.frame,
      before = this.current;
    const whole = Math.min(frame.clientWidth / width, frame.clientHeight / height, 1);
    const scale =
      this.size === "fit"
        ? whole
        : this.size !== "auto"
          ? Math.max(this.size, whole) // zoomed out no further than the whole tree
          : whole >= readable
            ? whole
            : 1;
    const [left, top] = [frame.scrollLeft, frame.scrollTop];
    this.svg.setAttribute("width", width * scale);
    this.svg.setAttribute("height", height * scale);
    // Values too small to read are left out of sight, so that the shape shows.
    this.svg.classList.toggle("unreadable", scale < hidden);
    this.current = scale;
    if (around !== null) {
      frame.scrollLeft = ((left + around[0]) / before) * scale - around[0];
      frame.scrollTop = ((top + around[1]) / before) * scale - around[1];
    } else if (newest !== null) {
      frame.scrollLeft = newest[0] * scale - frame.clientWidth / 2;
      frame.scrollTop = newest[1] * scale - frame.clientHeight * 0.7;
    }
  }

  // Back to the default view: whole if readable, otherwise at its own size.
  actualSize() {
    this.size = "auto";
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

  // Draws nodes (as parseDrawing gives them), newest being an index or -1, at step
  // [k, n] if given, after reading them took `spent` milliseconds; the cost counts that, this, the later frames and the
  // browser's work on each.
  draw(nodes, newest, spent, step = null) {
    const started = performance.now() - spent;
    if (nodes.length === 0) this.size = "auto"; // a new tree starts at the default view
    const longest = nodes.reduce((widest, node) => Math.max(widest, node.value.length), 2);
    const boxWidth = longest * 8 + 12,
      down = 40,
      margin = 12;
    // Two values on one level are a box and a gap apart; a child a quarter of a box to its
    // side of its parent; a node and the next in ascending order on another level, 2 units.
    const across = columns(nodes, { across: boxWidth + 8, slant: boxWidth / 4, nudge: 2 });
    const x = (i) => margin + boxWidth / 2 + across[i];
    const y = (depth) => margin + depth * down + 12;
    const depth = nodes.reduce((deepest, node) => Math.max(deepest, node.depth), 0);
    const width = margin * 2 + boxWidth + (across.at(-1) ?? 0),
      height = margin * 2 + depth * down + 24;
    // Every box is the same shape from its top left corner: the boxes of thousands of nodes
    // are one path built with few numbers written out.
    const shape = `h${boxWidth - 24}a12 12 0 0 1 0 24h${24 - boxWidth}a12 12 0 0 1 0-24z`;
    const box = (i) => `M${x(i) - boxWidth / 2 + 12} ${y(nodes[i].depth) - 12}${shape}`;
    const edge = (i) =>
      `M${x(nodes[i].parent)} ${y(nodes[i].depth - 1)}L${x(i)} ${y(nodes[i].depth)}`;
    let edges = "",
      boxes = "";
    for (let i = 0; i < nodes.length; i++) {
      if (nodes[i].parent >= 0) edges += edge(i);
      if (i !== newest) boxes += box(i);
    }
    // The newest value's way down: the edges from the root to it.
    const path = wayDown(nodes, newest);
    const wayEdges = path.length > 0 ? [...path.slice(1), newest].map(edge) : [];
    const svg = this.svg;
    svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    const paths = this.paths;
    paths.edges.setAttribute("d", edges);
    paths.way.setAttribute("d", wayEdges.join(""));
    paths.boxes.setAttribute("d", boxes);
    if (newest >= 0) {
      paths.newest.setAttribute("d", box(newest));
      this.group.before(paths.newest);
    } else paths.newest.remove();
    this.group.replaceChildren();
    const way = new Set(path);
    this.caption.textContent =
      nodes.length === 0
        ? emptyCaption
        : (step ? `After insertion ${step[0]} of ${step[1]}: ` : "") +
          `${nodes.length} node${nodes.length === 1 ? "" : "s"}, ${depth + 1} level${depth === 0 ? "" : "s"}` +
          (newest >= 0
            ? `; the newest, ${nodes[newest].value}, is marked: ${wayInWords(nodes, newest)}.`
            : ".");
    this.shape = {
      width,
      height,
      newest: newest >= 0 ? [x(newest), y(nodes[newest].depth)] : null,
    };
    this.scale();
    const work = (this.work = {
      nodes,
      x,
      y,
      way,
      focus: Math.max(newest, 0),
      step: 0,
      placed: 0,
      cost: 0,
    });
    this.addTexts(work, started);
  }

  // The next 150 values, outward from the focus: focus, one after, one before, ...
  addTexts(work, started = performance.now()) {
    if (work !== this.work) return; // a newer picture has replaced this one
    const { nodes, x, y, way, focus } = work;
    const added = document.createDocumentFragment();
    for (let count = 0; count < textsPerFrame && work.placed < nodes.length; work.step++) {
      const step = work.step,
        i = focus + (step % 2 ? (step + 1) / 2 : -step / 2);
      if (i < 0 || i >= nodes.length) continue;
      const text = this.text(work.placed);
      text.setAttribute("x", x(i));
      text.setAttribute("y", y(nodes[i].depth));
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
    this.frames.frame((frameStart) => {
      work.frameStart = frameStart;
      if (work.placed < nodes.length) this.addTexts(work);
    });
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

  // The picture as it is shown, as a file of its own: the part of it in the frame at the
  // scale on screen, and the caption under it, in the light scheme's colours whatever the
  // page's, its lines as wide as on screen, with nothing it refers to outside itself. Each value is centred by moving its
  // baseline, which every SVG renderer honours (not all take dominant-baseline).
  file() {
    const { nodes = [], x, y, way } = this.work ?? {},
      { width, height } = this.shape,
      scale = this.current,
      frame = this.frame;
    const left = frame.scrollLeft / scale,
      top = frame.scrollTop / scale,
      shownWidth = Math.min(width - left, frame.clientWidth / scale),
      shownHeight = Math.min(height - top, frame.clientHeight / scale);
    const pixels = (units) => Math.round(units * scale);
    const text = (value) => value.replace(/[<&>]/g, (c) => `&#${c.charCodeAt(0)};`);
    const paths = [...this.svg.querySelectorAll("path")].map(
      (path) => `<path class="${path.getAttribute("class")}" d="${path.getAttribute("d")}"/>`,
    );
    const values = nodes.map(
      (node, i) =>
        `<text x="${x(i)}" y="${y(node.depth) + valueDrop}"${way.has(i) ? ' class="path"' : ""}>${text(node.value)}</text>`,
    );
    const lines = wrap(
      this.caption.textContent,
      Math.max(20, Math.floor(pixels(shownWidth) / 7.5)),
    );
    const pictureHeight = pixels(shownHeight),
      fileWidth = Math.max(pixels(shownWidth), 160),
      fileHeight = pictureHeight + 8 + lines.length * 18;
    const caption = lines.map(
      (words, i) =>
        `<text class="caption" x="0" y="${pictureHeight + 20 + i * 18}">${text(words)}</text>`,
    );
    return `<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="${fileWidth}" height="${fileHeight}" viewBox="0 0 ${fileWidth} ${fileHeight}">
<style>
.edges { fill: none; stroke: ${paper.edge}; stroke-width: ${2 / scale}; }
.way { fill: none; stroke: ${paper.accent}; stroke-width: ${4 / scale}; }
.boxes { fill: ${paper.node}; stroke: ${paper.accent}; stroke-width: ${1.5 / scale}; }
.newest { fill: ${paper.newest}; stroke: ${paper.text}; stroke-width: ${3 / scale}; }
text { fill: ${paper.text}; font: 13px "DejaVu Sans Mono", monospace; text-anchor: middle; }
text.path { fill: ${paper.accent}; font-weight: 700; }
text.caption { font: 13px "DejaVu Sans", sans-serif; text-anchor: start; }
</style>
<rect width="100%" height="100%" fill="${paper.panel}"/>
<svg width="${pixels(shownWidth)}" height="${pictureHeight}" viewBox="${left} ${top} ${shownWidth} ${shownHeight}">
${paths.join("\n")}
<g class="nodes">
${values.join("\n")}
</g>
</svg>
${caption.join("\n")}
</svg>
`;
  }

  // What the newest picture has cost so far, all its frames counted.
  get cost() {
    return this.work ? this.work.cost : 0;
  }
}
