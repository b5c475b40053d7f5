// The terminal's scrollback: what the screen has shown, the program's output with the typed
// lines echoed, kept as raw bytes for its most recent lines only, with where each line
// starts. Bytes are only copied as they come; their lines are found when the scrollback is
// next read, once a frame, so that a write costs a copy and nothing more. Nothing is
// decoded until a row is asked for. No DOM: Node tests it.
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
        this.lines = 1;         // kept lines, the line being written included
        this.droppedLines = 0;
        this.indexed = 0;       // lines have been found in the bytes up to here
        this.widestKnown = 0;   // the widest kept line in bytes, or -1 once it must be found again
        this.decoder = new TextDecoder();
    }

    // Copies length bytes from bytes at offset, which may be a view that is reused.
    append(bytes, offset, length) {
        for (let from = offset, stop = offset + length; from < stop;) {
            const inChunk = this.end - this.chunkStart - (this.chunks.length - 1) * chunkBytes;
            if (this.chunks.length === 0 || inChunk === chunkBytes) {
                this.chunks.push(this.spare.pop() ?? new Uint8Array(chunkBytes));
                continue;
            }
            const part = Math.min(stop - from, chunkBytes - inChunk);
            this.chunks.at(-1).set(bytes.subarray(from, from + part), inChunk);
            this.end += part;
            from += part;
        }
        // Frames stop while the page is hidden; the bytes must not pile up meanwhile.
        if (this.end - this.indexed > 32 * chunkBytes) this.index();
    }

    // Kept lines, the line being written included.
    get rows() {
        this.index();
        return this.lines;
    }

    get dropped() {
        this.index();
        return this.droppedLines;
    }

    // Finds the lines in what has come since the last look, and lets the oldest go. Only the
    // newest `keptLines` need their starts: they are found from the end backwards, and the
    // lines before them, which are let go at once, are only counted.
    index() {
        if (this.indexed === this.end) return;
        const newest = [];  // where each of the newest lines starts, newest first
        let at = this.end;
        while (at > this.indexed && newest.length <= this.keptLines) {
            const {part, from} = this.segmentBefore(at);
            for (let newline = part.lastIndexOf(10); newline >= 0 && newest.length <= this.keptLines;
                 newline = newline > 0 ? part.lastIndexOf(10, newline - 1) : -1)
                newest.push(from + newline + 1);
            at = newest.length > this.keptLines ? newest.at(-1) - 1 : from;
        }
        if (newest.length <= this.keptLines) {
            for (let i = newest.length - 1; i >= 0; i--) this.lineEnded(newest[i]);
        } else {
            // Every line kept so far, and all that came before the newest, go.
            let before = 0;
            for (let from = this.indexed; from < at;) {
                const part = this.segmentFrom(from, at);
                for (let newline = part.indexOf(10); newline >= 0; newline = part.indexOf(10, newline + 1)) before++;
                from += part.length;
            }
            this.droppedLines += this.lines - 1 + before + newest.length - this.keptLines;
            if (this.starts.length < newest.length) this.starts = new Float64Array(2 * newest.length);
            for (let i = 0; i < newest.length; i++) this.starts[i] = newest[newest.length - 1 - i];
            this.first = 0;
            this.lines = newest.length;
            this.widestKnown = -1;
        }
        this.indexed = this.end;
        this.trim();
    }

    // The bytes of one chunk just below `at`, back to where indexing stopped.
    segmentBefore(at) {
        const chunk = Math.floor((at - 1 - this.chunkStart) / chunkBytes);
        const base = this.chunkStart + chunk * chunkBytes, from = Math.max(this.indexed, base);
        return {part: this.chunks[chunk].subarray(from - base, at - base), from};
    }

    // The bytes of one chunk from `from`, up to `to` at most.
    segmentFrom(from, to) {
        const chunk = Math.floor((from - this.chunkStart) / chunkBytes);
        const base = this.chunkStart + chunk * chunkBytes;
        return this.chunks[chunk].subarray(from - base, Math.min(chunkBytes, to - base));
    }

    // A line ended; the next starts at `start`.
    lineEnded(start) {
        const finished = start - 1 - this.start(this.lines - 1);
        if (this.widestKnown >= 0 && finished > this.widestKnown) this.widestKnown = finished;
        if (this.lines === this.starts.length) {
            this.trim();
            if (this.lines === this.starts.length) this.grow();
        }
        this.starts[(this.first + this.lines) % this.starts.length] = start;
        this.lines++;
    }

    grow() {
        const larger = new Float64Array(this.starts.length * 2);
        for (let i = 0; i < this.lines; i++) larger[i] = this.start(i);
        this.starts = larger;
        this.first = 0;
    }

    // Lets the oldest lines go, and the chunks that only they used.
    trim() {
        let drop = Math.max(0, this.lines - 1 - this.keptLines);
        while (this.lines - drop > 2 && this.end - this.start(drop) > this.keptBytes) drop++;
        if (drop > 0) {
            this.first = (this.first + drop) % this.starts.length;
            this.lines -= drop;
            this.droppedLines += drop;
            this.widestKnown = -1;
        }
        // Only bytes whose lines have been found can go.
        while (this.chunks.length > 1 && this.chunkStart + chunkBytes <= Math.min(this.start(0), this.indexed)) {
            const old = this.chunks.shift();
            if (this.spare.length < 8) this.spare.push(old);
            this.chunkStart += chunkBytes;
        }
    }

    start(row) {
        return this.starts[(this.first + row) % this.starts.length];
    }

    // Row i's bytes, its line end left out.
    bytes(i) {
        this.index();
        const from = this.start(i);
        const to = i + 1 < this.lines ? this.start(i + 1) - 1 : this.end;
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
        this.index();
        if (this.widestKnown < 0) {
            this.widestKnown = 0;
            for (let i = 0; i + 1 < this.lines; i++)
                this.widestKnown = Math.max(this.widestKnown, this.start(i + 1) - 1 - this.start(i));
        }
        return Math.max(this.widestKnown, this.end - this.start(this.lines - 1));
    }

    // The bytes of the line being written so far.
    get cursor() {
        this.index();
        return this.end - this.start(this.lines - 1);
    }

    // Everything kept, as the screen shows it.
    text() {
        const rows = [];
        for (let i = 0; i < this.rows; i++) rows.push(this.row(i));
        return rows.join('\n');
    }
}
