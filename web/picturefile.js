// Save picture's file: the picture (picture.js) as it is shown, read from what it drew and
// where its frame is scrolled, on paper.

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

// The picture as it is shown (Picture.shown()), as a file of its own: the part of it in the
// frame at the scale on screen, and the caption under it, in the light scheme's colours
// whatever the page's, its lines as wide as on screen, with nothing it refers to outside
// itself. Each value is centred by moving its baseline, which every SVG renderer honours
// (not all take dominant-baseline).
export function pictureFile({ nodes, x, y, way, width, height, scale, view, paths, caption }) {
  const [left, top, viewWidth, viewHeight] = view,
    shownWidth = Math.min(width - left, viewWidth),
    shownHeight = Math.min(height - top, viewHeight);
  const pixels = (units) => Math.round(units * scale);
  const text = (value) => value.replace(/[<&>]/g, (c) => `&#${c.charCodeAt(0)};`);
  const values = nodes.map(
    (node, i) =>
      `<text x="${x(i)}" y="${y(node.depth) + valueDrop}"${way.has(i) ? ' class="path"' : ""}>${text(node.value)}</text>`,
  );
  const lines = wrap(caption, Math.max(20, Math.floor(pixels(shownWidth) / 7.5)));
  const pictureHeight = pixels(shownHeight),
    fileWidth = Math.max(pixels(shownWidth), 160),
    fileHeight = pictureHeight + 8 + lines.length * 18;
  const captionLines = lines.map(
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
${paths.map((path) => `<path class="${path.class}" d="${path.d}"/>`).join("\n")}
<g class="nodes">
${values.join("\n")}
</g>
</svg>
${captionLines.join("\n")}
</svg>
`;
}
