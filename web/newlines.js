// A ring of bytes in the memory of a tiny WebAssembly module (newlines.wat) that counts
// and finds the line feeds in them sixteen bytes at a time: the scrollback's store. Places
// are offsets counted from the session's start; the ring holds a span of them no longer
// than its capacity. No DOM: Node tests it.
//
// The module, as wasm-as --enable-simd assembles newlines.wat (a test checks that it does):
export const assembled = 'AGFzbQEAAAABDgJgAn9/AX9gA39/fwF/AwMCAAEFAwEAAQcYAwZtZW1vcnkCAAVjb3VudAAAA250aAABCvwBAlgBAX8CQANAIABBEGogAUsNASACIAD9AAQAQQr9D/0j/WRpaiECIABBEGohAAwACwALAkADQCAAIAFPDQEgAiAALQAAQQpGaiECIABBAWohAAwACwALIAILoAEBAn8CQANAIABBEGogAUsNASAA/QAEAEEK/Q/9I/1kIQMgA2khBCAEIAJPBEACQANAIAJBAUYNASADIANBAWtxIQMgAkEBayECDAALAAsgACADaGoPCyACIARrIQIgAEEQaiEADAALAAsCQANAIAAgAU8NASAALQAAQQpGBEAgAkEBRgRAIAAPCyACQQFrIQILIABBAWohAAwACwALQX8L';
const compiled = new WebAssembly.Module(Uint8Array.from(atob(assembled), (c) => c.charCodeAt(0)));
const pageBytes = 1 << 16;

export class ByteRing {
    // capacity: a power of two, at least 64 KiB.
    constructor(capacity) {
        const {exports} = new WebAssembly.Instance(compiled);
        this.memory = exports.memory;
        this.counted = exports.count;
        this.found = exports.nth;
        this.memory.grow(capacity / pageBytes - 1);
        this.bytes = new Uint8Array(this.memory.buffer);
    }

    get capacity() {
        return this.bytes.length;
    }

    // The one or two stretches of memory that hold [from, to).
    stretches(from, to) {
        const start = from % this.capacity, stop = start + (to - from);
        return stop <= this.capacity ? [[start, stop]] : [[start, this.capacity], [0, stop - this.capacity]];
    }

    // Stores length bytes of source from offset, at place at.
    put(at, source, offset, length) {
        for (const [start, stop] of this.stretches(at, at + length)) {
            this.bytes.set(source.subarray(offset, offset + stop - start), start);
            offset += stop - start;
        }
    }

    // A copy of the bytes at [from, to).
    take(from, to) {
        const out = new Uint8Array(to - from);
        let filled = 0;
        for (const [start, stop] of this.stretches(from, to)) {
            out.set(this.bytes.subarray(start, stop), filled);
            filled += stop - start;
        }
        return out;
    }

    // The line feeds at [from, to).
    count(from, to) {
        let found = 0;
        for (const [start, stop] of this.stretches(from, to)) found += this.counted(start, stop);
        return found;
    }

    // The place of the k-th line feed at [from, to), k counting from 1, or -1. Called for
    // every line kept, so the common case, no wrap, makes no stretches.
    nth(from, to, k) {
        const start = from % this.capacity;
        if (start + (to - from) <= this.capacity) {
            const at = this.found(start, start + (to - from), k);
            return at < 0 ? -1 : from + (at - start);
        }
        for (const [start, stop] of this.stretches(from, to)) {
            const at = this.found(start, stop, k);
            if (at >= 0) return from + (at - start);
            k -= this.counted(start, stop);
            from += stop - start;
        }
        return -1;
    }

    // Makes room for at least `needed` bytes, keeping those at [from, to).
    grow(from, to, needed) {
        const kept = this.take(from, to);
        let capacity = this.capacity;
        while (capacity < needed) capacity *= 2;
        this.memory.grow((capacity - this.capacity) / pageBytes);
        this.bytes = new Uint8Array(this.memory.buffer);
        this.put(from, kept, 0, kept.length);
    }
}
