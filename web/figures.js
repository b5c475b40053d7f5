// The tree's figures for the step shown: how many values, how many levels, how deep the
// newest went (its comparisons), the fewest levels any tree of that many values can have,
// and the comparisons of every insertion so far. A node's depth is the number of comparisons
// its insertion made, and nodes never move, so the sum of the depths is the session's count.
// All from the program's drawing. No DOM: Node tests it.

// nodes as parseDrawing gives them; newest an index, or -1.
export function figures(nodes, newest) {
  let levels = 0,
    comparisons = 0;
  for (const { depth } of nodes) {
    levels = Math.max(levels, depth + 1);
    comparisons += depth;
  }
  // A tree of h levels holds at most 2^h - 1 values.
  let least = 0;
  while (2 ** least - 1 < nodes.length) least++;
  return {
    values: nodes.length,
    levels,
    newestDepth: newest >= 0 ? nodes[newest].depth : null,
    least,
    comparisons,
  };
}

const plural = (count, one, many) => `${count.toLocaleString("en")} ${count === 1 ? one : many}`;

// The figures as the page lists them: [term, value] pairs.
export function figuresInWords({ values, levels, newestDepth, least, comparisons }) {
  return [
    ["Values", values.toLocaleString("en")],
    ["Height", plural(levels, "level", "levels")],
    [
      "Newest value's depth",
      newestDepth === null ? "none" : plural(newestDepth, "comparison", "comparisons"),
    ],
    ["Least height possible", plural(least, "level", "levels")],
    ["Comparisons so far", comparisons.toLocaleString("en")],
  ];
}
