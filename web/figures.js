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

// The figures as the page lists them, short enough for one line beside the picture: [term,
// value, what the term means] triples.
export function figuresInWords({ values, levels, newestDepth, least, comparisons }) {
  return [
    ["Values", values.toLocaleString("en"), "values in the tree"],
    ["Levels", levels.toLocaleString("en"), "the tree's height: its levels, root to deepest leaf"],
    [
      "At least",
      least.toLocaleString("en"),
      "the fewest levels any tree of this many values can have",
    ],
    [
      "Newest's depth",
      newestDepth === null ? "none" : newestDepth.toLocaleString("en"),
      "the comparisons the newest value made on its way down",
    ],
    [
      "Comparisons",
      comparisons.toLocaleString("en"),
      "the comparisons of every insertion so far: the sum of the depths",
    ],
  ];
}
