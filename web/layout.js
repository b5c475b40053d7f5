// Where the picture puts each node across: left to right in ascending order, as the listing
// reads, so that every node's left subtree is left of it and its right subtree right of it.
// Nodes on different levels share the width; two on one level are never nearer than
// `across`, and a child is at least `slant` to its side of its parent, so that which side it
// is on shows. Each node is otherwise only `nudge` right of the one before it in ascending
// order: consecutive nodes are always a node and an ancestor or descendant of it, so that
// is all the order asks. The leftmost placement and the rightmost of the same width are
// averaged, which keeps a parent near the middle of its children where there is room.

// The placement from one end, `step` +1 from the left, -1 from the right: each node as near
// that end as the nodes already placed allow, as its distance from it; `inner` is each
// node's child on the side placed first. The arrays are typed and made once a call: a held
// key lays out dozens of trees of thousands of nodes a second.
function sweep(nodes, inner, step, { across, slant, nudge }) {
  const n = nodes.length,
    x = new Float64Array(n),
    lastOnLevel = new Int32Array(n).fill(-1); // no tree is deeper than its nodes
  for (let k = 0; k < n; k++) {
    const i = step > 0 ? k : n - 1 - k,
      { depth, parent } = nodes[i];
    let at = 0;
    if (k > 0) at = x[i - step] + nudge;
    if (lastOnLevel[depth] >= 0) at = Math.max(at, x[lastOnLevel[depth]] + across);
    lastOnLevel[depth] = i;
    if (parent >= 0 && (parent - i) * step < 0) at = Math.max(at, x[parent] + slant);
    if (inner[i] >= 0) at = Math.max(at, x[inner[i]] + slant);
    x[i] = at;
  }
  return x;
}

// Each node's place across, from 0 for the leftmost, for nodes in ascending order with their
// depths and parents (as parseDrawing gives them).
export function columns(nodes, rules) {
  const n = nodes.length,
    left = new Int32Array(n).fill(-1),
    right = new Int32Array(n).fill(-1);
  nodes.forEach((node, i) => {
    if (node.parent >= 0) (node.side === "/" ? right : left)[node.parent] = i;
  });
  const fromLeft = sweep(nodes, left, 1, rules),
    fromRight = sweep(nodes, right, -1, rules);
  // The longest chain of holds is the same one read backwards: both have this width.
  const width = n > 0 ? fromLeft[n - 1] : 0;
  return Array.from(fromLeft, (at, i) => (at + width - fromRight[i]) / 2);
}
