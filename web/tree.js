// The tree as the page knows it: read back from the program's sideways drawing, and what
// the picture, the table, the answers and the steps ask of it. Nothing here inserts
// anything: the shape comes from the program's drawing alone. Each node line is blanks, a
// mark for the side ('<' the root, '/' a right child, '\' a left child), the value and an
// ending; its depth is its indentation over ten. The lines run from the largest value
// down, so a right child's parent is the nearest line below it that is one level less
// deep, and a left child's the nearest such line above it.

const nodeLine = /^( *)([</\\])(-?\d+)[<`.:]$/;

// The nodes in ascending order, each {value, depth, side, parent}: parent is an index into
// the same array, or -1 for the root. The drawing ends at the first line that is neither a
// node nor empty: the prompt after it.
export function parseDrawing(text) {
  const lines = [];
  for (const line of text.split("\n")) {
    const match = nodeLine.exec(line);
    if (!match && line !== "") break;
    if (!match) continue;
    const blanks = match[1].length;
    lines.push({
      value: match[3],
      depth: match[2] === "<" ? 0 : (blanks + 1) / 10,
      side: match[2],
    });
  }
  lines.reverse(); // ascending, as the listing has them
  const nodes = lines.map((line) => ({ ...line, parent: -1 }));
  const lastAtDepth = []; // in ascending order, the latest node seen at each depth
  nodes.forEach((node, i) => {
    if (node.side === "/") node.parent = lastAtDepth[node.depth - 1] ?? -1;
    lastAtDepth[node.depth] = i;
  });
  const nextAtDepth = [];
  for (let i = nodes.length - 1; i >= 0; i--) {
    const node = nodes[i];
    if (node.side === "\\") node.parent = nextAtDepth[node.depth - 1] ?? -1;
    nextAtDepth[node.depth] = i;
  }
  return nodes;
}

// The node that one insertion added to `before`, as an index into `after`, or -1. A new
// leaf shifts the ascending order by one at its place and leaves every other node where it was.
export function newestNode(before, after) {
  if (after.length !== before.length + 1) return -1;
  const same = (a, b) => a.value === b.value && a.depth === b.depth && a.side === b.side;
  for (let i = 0; i < before.length; i++) if (!same(before[i], after[i])) return i;
  return before.length;
}

// The nodes the newest was compared with on its way from the root, root first, as indexes.
export function wayDown(nodes, newest) {
  const way = [];
  for (let at = newest >= 0 ? nodes[newest].parent : -1; at >= 0; at = nodes[at].parent)
    way.unshift(at);
  return way;
}

// Each node's children's values, or "none": { left, right }.
export function children(nodes) {
  const children = nodes.map(() => ({ left: "none", right: "none" }));
  for (const node of nodes)
    if (node.parent >= 0) children[node.parent][node.side === "/" ? "right" : "left"] = node.value;
  return children;
}

// The tree after step k, from the latest tree (nodes as parseDrawing gives them) and when
// each of its nodes was born: its nodes, and the index of the one born at step k.
export function treeAtStep(nodes, born, k) {
  const index = new Int32Array(nodes.length);
  let count = 0;
  for (let i = 0; i < nodes.length; i++) index[i] = born[i] <= k ? count++ : -1;
  const kept = [];
  let newest = -1;
  nodes.forEach((node, i) => {
    if (index[i] < 0) return;
    if (born[i] === k) newest = index[i];
    kept.push({ ...node, parent: node.parent >= 0 ? index[node.parent] : -1 });
  });
  return { nodes: kept, newest };
}

// The listing the program writes of these nodes (in ascending order): each value and ", ".
export function listing(nodes) {
  return nodes.map((node) => `${node.value}, `).join("");
}
