// Where the picture puts each node across: left to right in ascending order, as the listing
// reads, so that every node's left subtree is left of it and its right subtree right of it.
// Nodes on different levels share the width; two on one level are never nearer than
// `across`, and a child is at least `slant` to its side of its parent, so that which side it
// is on shows. Each node is otherwise only `nudge` right of the one before it in ascending
// order: consecutive nodes are always a node and an ancestor or descendant of it, so that
// is all the order asks. The leftmost placement and the rightmost of the same width are
// averaged, which keeps a parent near the middle of its children where there is room.

// The leftmost placement, given for each node (in order) what holds it: [earlier, gap] pairs.
function leftmost(holds) {
  const x = new Array(holds.length);
  for (let i = 0; i < holds.length; i++) {
    x[i] = 0;
    for (const [earlier, gap] of holds[i]) x[i] = Math.max(x[i], x[earlier] + gap);
  }
  return x;
}

// Each node's place across, from 0 for the leftmost, for nodes in ascending order with their
// depths and parents (as parseDrawing gives them).
export function columns(nodes, { across, slant, nudge }) {
  const n = nodes.length,
    before = [], // what holds each node from the left
    after = []; // and from the right, with indices counted from the end
  for (let i = 0; i < n; i++) (before.push([]), after.push([]));
  const hold = (earlier, later, gap) => {
    before[later].push([earlier, gap]);
    after[n - 1 - earlier].push([n - 1 - later, gap]);
  };
  const lastOnLevel = [];
  nodes.forEach((node, i) => {
    if (i > 0) hold(i - 1, i, nudge);
    const previous = lastOnLevel[node.depth];
    if (previous !== undefined) hold(previous, i, across);
    lastOnLevel[node.depth] = i;
    if (node.parent >= 0) hold(Math.min(i, node.parent), Math.max(i, node.parent), slant);
  });
  const left = leftmost(before),
    right = leftmost(after);
  // The longest chain of holds is the same one read backwards: both have this width.
  const width = left[n - 1] ?? 0;
  return left.map((at, i) => (at + width - right[n - 1 - i]) / 2);
}
