// Moves the eye can follow: when the picture changes, each node that stays glides from where
// it was on screen to its new place, for a quarter of a second, slowing as it comes; a new
// node is at its place at once. A node is known by its way down from the root, which never
// changes in a tree that only grows. No DOM: Node tests it.
export const glideMilliseconds = 250;
// A larger tree is redrawn at once: its paths and values each frame would cost too much.
export const glideMost = 400;

// Each node's way down from the root, as a key: "" for the root, then "l" or "r" a level.
export function wayKeys(nodes) {
  const keys = new Array(nodes.length).fill(null);
  for (let i = 0; i < nodes.length; i++) {
    const chain = [];
    let at = i;
    while (at >= 0 && keys[at] === null) {
      chain.push(at);
      at = nodes[at].parent;
    }
    let key = at >= 0 ? keys[at] : null;
    for (let j = chain.length - 1; j >= 0; j--) {
      const node = nodes[chain[j]];
      key = node.parent < 0 ? "" : key + (node.side === "/" ? "r" : "l");
      keys[chain[j]] = key;
    }
  }
  return keys;
}

export class Glide {
  // keys: the new nodes' (wayKeys); from: a Map of where nodes were, by key; to(i): where
  // node i goes; start: the time it starts, in milliseconds.
  constructor(keys, from, to, start) {
    this.from = keys.map((key) => from.get(key) ?? null);
    this.to = to;
    this.start = start;
  }

  // How far along the glide is at `now`, from 0 to 1, slowing as it ends.
  progress(now) {
    const t = Math.min(1, Math.max(0, (now - this.start) / glideMilliseconds));
    return 1 - (1 - t) ** 3;
  }

  // Where node i is drawn at progress p: [x, y].
  at(i, p) {
    const [toX, toY] = this.to(i),
      from = this.from[i];
    if (from === null || p >= 1) return [toX, toY];
    return [from[0] + (toX - from[0]) * p, from[1] + (toY - from[1]) * p];
  }
}
