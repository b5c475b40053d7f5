// The newest value's way down, one comparison at a time, for Next comparison and Previous
// comparison: a sub-step for each node it was compared with, on the tree as it was before
// the value arrived, and a last one that hangs it. Read from the program's drawing: where the
// value went says which way each comparison went. No DOM: Node tests it.
import { wayDown } from "./tree.js";

// The tree before its newest node (a leaf) arrived: the same nodes less that one, their
// parents counted again.
export function withoutNewest(nodes, newest) {
  if (newest < 0) return nodes;
  const moved = (i) => (i < newest ? i : i - 1);
  return nodes
    .filter((_, i) => i !== newest)
    .map((node) => ({ ...node, parent: node.parent >= 0 ? moved(node.parent) : -1 }));
}

// nodes: the tree after an insertion, as parseDrawing gives them; newest: the index of the
// node it added. Each sub-step is { compared, words }: compared is the index, in the tree
// before the value arrived, of the node compared with, or -1 on the last sub-step, which
// shows the tree after it with the new node hung.
export function comparisons(nodes, newest) {
  if (newest < 0) return [];
  const value = nodes[newest].value,
    way = wayDown(nodes, newest);
  const subSteps = way.map((at, j) => {
    const against = nodes[at].value,
      goesRight = nodes[way[j + 1] ?? newest].side === "/";
    const words = goesRight
      ? `${value} > ${against}: go right`
      : `${value} ≤ ${against}: go left${value === against ? " (equal values go left)" : ""}`;
    return { compared: at < newest ? at : at - 1, words };
  });
  const hung =
    way.length === 0
      ? `the tree is empty: ${value} is the root`
      : `placed ${nodes[newest].side === "/" ? "right" : "left"} of ${nodes[way.at(-1)].value}`;
  subSteps.push({ compared: -1, words: hung });
  return subSteps;
}
