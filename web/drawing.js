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
// the same array, or -1 for the root. The drawing ends at the first line that is neither a
// node nor empty: the prompt after it.
export function parseDrawing(text) {
    const lines = [];
    for (const line of text.split('\n')) {
        const match = nodeLine.exec(line);
        if (!match && line !== '') break;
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

// Keeps the program's standard output from the start of the drawing before the newest
// complete one, so that the picture can read the newest drawing and see which node it
// added. A drawing starts at its header; it is complete once another header follows it,
// or once the program waits for input. The header's line end is a flush point, and the
// module makes one write at each flush point, so a header is the end of a write: finding
// one costs no search through the output. What follows a drawing's end, the prompt, retry
// texts and the next listing, is let go when room is needed, so that a flood of refused
// lines takes no memory.
const headerBytes = new TextEncoder().encode(header.slice(1));  // from the P
const promptBytes = new TextEncoder().encode(prompt);
const asterisk = 42;

// Whether bytes hold text at position at.
function holds(bytes, at, text) {
    for (let i = 0; i < text.length; i++)
        if (bytes[at + i] !== text[i]) return false;
    return true;
}

export class Drawings {
    constructor() {
        this.buffer = new Uint8Array(1 << 16);
        this.clear();
        this.decoder = new TextDecoder();
    }

    clear() {
        this.length = 0;
        this.headers = [];    // where each kept drawing's header starts in the buffer
        this.count = 0;       // drawings seen, the newest kept one among them
        this.between = false; // the newest drawing has ended, and no header has come since
    }

    // Writes of the program's standard output: bytes from offset, the writes ending at
    // `ends` (counted from offset).
    add(bytes, offset, length, ends) {
        const headers = [];
        for (const end of ends) {
            const at = offset + end - headerBytes.length;
            if (at >= offset && bytes[offset + end - 2] === asterisk && holds(bytes, at, headerBytes)) headers.push(at);
        }
        if (this.length + length > this.buffer.length) this.makeRoom(length);
        if (this.between) {  // nothing to keep until the next header
            if (headers.length === 0) return;
            length -= headers[0] - offset;
            offset = headers[0];
            this.between = false;
        }
        for (const at of headers) this.headers.push(this.length + at - offset);
        this.count += headers.length;
        if (this.headers.length > 64) this.headers = this.headers.slice(-3);
        this.buffer.set(bytes.subarray(offset, offset + length), this.length);
        this.length += length;
    }

    find(text, from) {
        const kept = this.buffer.subarray(0, this.length);
        for (let at = kept.indexOf(text[0], from); at >= 0 && at + text.length <= this.length;
             at = kept.indexOf(text[0], at + 1))
            if (holds(this.buffer, at, text)) return at;
        return -1;
    }

    // Lets go of what follows the newest drawing's end, and of all before the last three
    // headers (two complete drawings and the newest) when that is worth a copy; grows the
    // buffer if it still must.
    makeRoom(more) {
        const end = this.headers.length > 0 ? this.find(promptBytes, this.headers.at(-1)) : -1;
        if (end >= 0) {
            this.length = end;
            this.between = true;
        }
        const keep = this.headers.length > 3 ? this.headers.at(-3) : 0;
        if (keep > 0 && keep >= this.length - keep) {
            this.buffer.copyWithin(0, keep, this.length);
            this.length -= keep;
            this.headers = this.headers.slice(-3).map((at) => at - keep);
        }
        if (this.length + more > this.buffer.length) {
            const larger = new Uint8Array(Math.max(2 * this.buffer.length, this.length + more));
            larger.set(this.buffer.subarray(0, this.length));
            this.buffer = larger;
        }
    }

    // The newest complete drawing's number (the first drawing is 1), or 0 if there is
    // none yet: when the program waits, the drawing it wrote last is complete.
    newestComplete(waiting) {
        return this.count - (waiting || this.between ? 0 : 1);
    }

    // The text of drawing n, up to the next header, while it is kept; otherwise null.
    text(n) {
        const k = this.headers.length - 1 - (this.count - n);
        if (n < 1 || k < 0) return null;
        const end = k + 1 < this.headers.length ? this.headers[k + 1] : this.length;
        return this.decoder.decode(this.buffer.subarray(this.headers[k] + headerBytes.length, end));
    }
}
