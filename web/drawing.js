// Reads the program's sideways drawing back into a tree, for the page's picture. Nothing
// here inserts anything: the shape comes from the drawing alone. Each node line is blanks,
// a mark for the side ('<' the root, '/' a right child, '\' a left child), the value and
// an ending; its depth is its indentation over ten. The lines run from the largest value
// down, so a right child's parent is the nearest line below it that is one level less
// deep, and a left child's the nearest such line above it.

export const header = '\nPrinting Tree (Vedaz) ****************\n';
export const prompt = '\nEnter an integer value: ';

const nodeLine = /^( *)([<\/\\])(-?\d+)[<`.:]$/;

// The nodes in ascending order, each {value, depth, side, parent}: parent is an index into
// the same array, or -1 for the root.
export function parseDrawing(text) {
    const lines = [];
    for (const line of text.split('\n')) {
        const match = nodeLine.exec(line);
        if (!match) continue;
        const blanks = match[1].length;
        lines.push({value: match[3], depth: match[2] === '<' ? 0 : (blanks + 1) / 10, side: match[2]});
    }
    lines.reverse();  // ascending, as the listing has them
    const nodes = lines.map((line) => ({...line, parent: -1}));
    const lastAtDepth = [];  // in ascending order, the latest node seen at each depth
    nodes.forEach((node, i) => {
        if (node.side === '/') node.parent = lastAtDepth[node.depth - 1] ?? -1;
        lastAtDepth[node.depth] = i;
    });
    const nextAtDepth = [];
    for (let i = nodes.length - 1; i >= 0; i--) {
        const node = nodes[i];
        if (node.side === '\\') node.parent = nextAtDepth[node.depth - 1] ?? -1;
        nextAtDepth[node.depth] = i;
    }
    return nodes;
}

// The node that one insertion added to `before`, as an index into `after`, or -1. A new
// leaf shifts the ascending order by one at its place and leaves every other node where it was.
export function newestNode(before, after) {
    if (after.length !== before.length + 1) return -1;
    const same = (a, b) => a.value === b.value && a.depth === b.depth && a.side === b.side;
    for (let i = 0; i < before.length; i++)
        if (!same(before[i], after[i])) return i;
    return before.length;
}

// Finds the last complete drawing in the program's output (one that the next prompt has
// closed) and the one before it, if the text still holds it. Returns the texts and how much
// of the output can be let go: everything before the last prompt.
export function lastDrawings(output) {
    const end = output.lastIndexOf(prompt);
    if (end < 0) return {last: null, before: null, consumed: 0};
    const start = output.lastIndexOf(header, end);
    if (start < 0) return {last: null, before: null, consumed: end};
    const last = output.slice(start + header.length, end);
    const previousEnd = output.lastIndexOf(prompt, start);
    const previousStart = previousEnd < 0 ? -1 : output.lastIndexOf(header, previousEnd);
    const before = previousStart < 0 ? null : output.slice(previousStart + header.length, previousEnd);
    return {last, before, consumed: end};
}
