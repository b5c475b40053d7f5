// The terminal's scrollback: what the screen has shown, the program's output with the typed
// lines echoed, kept as raw bytes for its most recent lines only, with where each line
// starts. Nothing is decoded until a row is asked for. No DOM: Node tests it.
//
// It keeps at least `keptLines` lines, as a terminal's scrollback does, unless they come to
// more than `keptBytes` (lines of a megabyte each, say): then only as many as fit, and at
// least the newest. `dropped` counts the lines let go.
const chunkBytes = 1 << 20;

export class Scrollback {
    constructor({keptLines = 10000, keptBytes = 64 << 20} = {}) {
        this.keptLines = keptLines;
        this.keptBytes = keptBytes;
        this.chunks = [];       // the bytes, chunkBytes each; chunk 0 starts at chunkStart
        this.spare = [];        // chunks let go, for reuse
        this.chunkStart = 0;
        this.end = 0;           // where the next byte goes, counted from the session's start
        // Where each kept line starts, in a ring: the last one is the line being written,
        // which may still be empty.
        this.starts = new Float64Array(1024);
        this.first = 0;         // the ring's index of the oldest kept line
        this.rows = 1;          // kept lines, the line being written included
        this.dropped = 0;
        this.widestKnown = 0;   // the widest kept line in bytes, or -1 once it must be found again
        this.decoder = new TextDecoder();
    }

    // Copies length bytes from bytes at offset, which may be a view that is reused.
    append(bytes, offset, length) {
        for (let from = offset, stop = offset + length; from < stop;) {
            const newline = bytes.indexOf(10, from);
            const to = newline < 0 || newline >= stop ? stop : newline + 1;
            this.copy(bytes, from, to);
            if (to === newline + 1) this.lineEnded();
            from = to;
        }
        this.trim();
    }

    copy(bytes, from, to) {
        while (from < to) {
            const inChunk = this.end - this.chunkStart - (this.chunks.length - 1) * chunkBytes;
            if (this.chunks.length === 0 || inChunk === chunkBytes) {
                this.chunks.push(this.spare.pop() ?? new Uint8Array(chunkBytes));
                continue;
            }
            const part = Math.min(to - from, chunkBytes - inChunk);
            this.chunks.at(-1).set(bytes.subarray(from, from + part), inChunk);
            this.end += part;
            from += part;
        }
    }

    lineEnded() {
        const finished = this.end - 1 - this.start(this.rows - 1);
        if (this.widestKnown >= 0) this.widestKnown = Math.max(this.widestKnown, finished);
        if (this.rows === this.starts.length) this.grow();
        this.starts[(this.first + this.rows) % this.starts.length] = this.end;
        this.rows++;
    }

    grow() {
        const larger = new Float64Array(this.starts.length * 2);
        for (let i = 0; i < this.rows; i++) larger[i] = this.start(i);
        this.starts = larger;
        this.first = 0;
    }

    // Lets the oldest lines go, and the chunks that only they used.
    trim() {
        const tooMany = () => this.rows - 1 > this.keptLines;
        const tooLarge = () => this.rows > 2 && this.end - this.start(0) > this.keptBytes;
        while (tooMany() || tooLarge()) {
            if (this.start(1) - 1 - this.start(0) >= this.widestKnown) this.widestKnown = -1;
            this.first = (this.first + 1) % this.starts.length;
            this.rows--;
            this.dropped++;
        }
        while (this.chunks.length > 1 && this.chunkStart + chunkBytes <= this.start(0)) {
            const old = this.chunks.shift();
            if (this.spare.length < 2) this.spare.push(old);
            this.chunkStart += chunkBytes;
        }
    }

    start(row) {
        return this.starts[(this.first + row) % this.starts.length];
    }

    // Row i's bytes, its line end left out.
    bytes(i) {
        const from = this.start(i);
        const to = i + 1 < this.rows ? this.start(i + 1) - 1 : this.end;
        const out = new Uint8Array(to - from);
        for (let at = from; at < to;) {
            const chunk = Math.floor((at - this.chunkStart) / chunkBytes);
            const inChunk = at - this.chunkStart - chunk * chunkBytes;
            const part = Math.min(to - at, chunkBytes - inChunk);
            out.set(this.chunks[chunk].subarray(inChunk, inChunk + part), at - from);
            at += part;
        }
        return out;
    }

    row(i) {
        return this.decoder.decode(this.bytes(i));
    }

    // The widest kept line, in bytes.
    get widest() {
        if (this.widestKnown < 0) {
            this.widestKnown = 0;
            for (let i = 0; i + 1 < this.rows; i++)
                this.widestKnown = Math.max(this.widestKnown, this.start(i + 1) - 1 - this.start(i));
        }
        return Math.max(this.widestKnown, this.end - this.start(this.rows - 1));
    }

    // Everything kept, as the screen shows it.
    text() {
        const rows = [];
        for (let i = 0; i < this.rows; i++) rows.push(this.row(i));
        return rows.join('\n');
    }
}
