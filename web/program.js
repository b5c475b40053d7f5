// Runs the program as a terminal in cooked mode would: the WebAssembly module on wasi.js's
// host, its input a queue of typed text of which each read takes at most one line, its
// output handed on as it comes. Every byte it wrote can be had again, for Save output, by running
// the same module once more on the lines it read: its output depends on nothing else.
// Nothing here touches the page, so that Node can run it in the unit tests.
import { run } from "./wasi.js";

const sliceMilliseconds = 8; // the longest the program runs before giving the page a turn
// Save output's Blob is made of parts this large, each handed to the browser's blob store as
// it fills, so that the page holds one part however long the session.
const savedChunkBytes = 8 << 20;
const batchBytes = 1 << 20; // output is handed on in batches of about this much
const never = () => new Promise(() => {});

// Hands a few milliseconds of work back to the event loop: a message, which, unlike a
// timer, is not held back once many follow each other.
function turnTaker() {
  const channel = new MessageChannel();
  let resolve = null;
  channel.port1.onmessage = () => resolve?.();
  return {
    turn: () =>
      new Promise((r) => {
        resolve = r;
        channel.port2.postMessage(null);
      }),
    close: () => channel.port1.close(),
  };
}

// Typed text as the reads take it: a line at a time, split off only when it is read, so that
// a paste of a hundred thousand lines costs its sender nothing per line. Text sent without a
// line end (Ctrl-D on a line) is read as it was sent; null is the end of input.
class Lines {
  constructor(sent = []) {
    this.sent = sent;
    this.next = 0; // the text being read, an index into sent
    this.at = 0; // and how far into it
    this.lines = 0; // the reads that the text sent so far holds
    this.linesRead = 0; // and those taken
  }

  push(bytes) {
    if (bytes !== null && bytes.length === 0) return;
    this.sent.push(bytes);
    if (bytes === null) return;
    for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) this.lines++;
    if (bytes.at(-1) !== 10) this.lines++;
  }

  get ended() {
    return this.sent.at(-1) === null;
  }

  // Whether a read would have something: a line, or the end of input.
  get ready() {
    return this.next < this.sent.length;
  }

  // The next line, or null at the end of input, which stays.
  take() {
    const text = this.sent[this.next];
    if (text === null) return null;
    const end = text.indexOf(10, this.at) + 1 || text.length,
      line = text.subarray(this.at, end);
    this.at = end;
    this.linesRead++;
    if (end === text.length) {
      this.next++;
      this.at = 0;
    }
    return line;
  }

  // The text read so far, the end of input left out.
  read() {
    const taken = this.sent.slice(0, this.next).filter((text) => text !== null);
    if (this.at > 0) taken.push(this.sent[this.next].subarray(0, this.at));
    return taken;
  }
}

export class Program {
  // module: a compiled WebAssembly.Module, or a promise of one: what is typed before it
  // comes is kept, and read once it runs. on: {output(bytes, offset, length, ends) for
  // standard output, error(bytes, offset, length) for standard error, waiting(), running(),
  // and, if it is given, room()}. Standard output comes in batches, each write copied as it
  // comes and the batch handed on before the program waits or gives the page a turn: a call
  // per write into the page would cost more than the bytes. `ends` says where each write in
  // the batch ended, counted from offset. Each batch is made in what room() returns, a
  // Uint8Array of a megabyte or more, where whoever keeps the bytes takes them from (no copy
  // comes between), or else in a buffer of its own. The bytes are reused afterwards: whoever
  // keeps them copies them.
  constructor(module, on) {
    this.module = module;
    this.on = on;
    this.alive = true;
    this.input = new Lines(); // everything typed
    this.ended = false; // whether it has read the end of input
    this.written = 0; // bytes of standard output so far
    this.waiter = null; // resolves the read that waits
    this.sliceStart = performance.now();
    this.turns = turnTaker();
    this.batch = null; // where the batch is made
    this.ownBatch = null;
    this.batched = 0;
    this.ends = [];
  }

  // Runs the program; resolves to its exit status, or never if it is stopped (also while
  // its module was still coming); rejects if the module cannot be had.
  async start() {
    const module = await this.module;
    if (!this.alive) return never();
    const running = run(module, {
      read: () => this.nextLine(),
      write: (fd, bytes, offset, length) => {
        if (!this.alive) return length;
        if (fd === 1) {
          this.written += length;
          this.keep(bytes, offset, length);
        } else {
          this.flush();
          this.on.error(bytes, offset, length);
        }
        return length;
      },
    });
    return running.finally(() => {
      this.flush();
      this.turns.close();
    });
  }

  keep(bytes, offset, length) {
    if (length >= batchBytes / 2) {
      // a large write goes on by itself
      this.flush();
      this.on.output(bytes, offset, length, [length]);
      return;
    }
    if (this.batched > 0 && this.batched + length > this.batch.length) this.flush();
    if (this.batched === 0)
      this.batch = this.on.room?.() ?? (this.ownBatch ??= new Uint8Array(batchBytes));
    this.batch.set(bytes.subarray(offset, offset + length), this.batched);
    this.batched += length;
    this.ends.push(this.batched);
  }

  flush() {
    if (this.batched === 0) return;
    const ends = this.ends;
    this.ends = [];
    const length = this.batched;
    this.batched = 0;
    this.on.output(this.batch, 0, length, ends);
  }

  // A read waits for a line when none is queued; when lines are queued it still gives the
  // page a turn every few milliseconds.
  nextLine() {
    if (this.input.ready && performance.now() - this.sliceStart < sliceMilliseconds)
      return this.take();
    this.flush();
    return new Promise((resolve) => {
      this.waiter = resolve;
      if (this.input.ready) this.turns.turn().then(() => this.wake());
      else this.on.waiting();
    });
  }

  take() {
    const line = this.input.take();
    if (line !== null) return line;
    this.ended = true;
    return new Uint8Array(0);
  }

  wake() {
    if (!this.alive || !this.waiter || !this.input.ready) return;
    const resolve = this.waiter;
    this.waiter = null;
    this.sliceStart = performance.now();
    this.on.running();
    resolve(this.take());
  }

  // How far the program is through what was sent: {read, sent}, in lines.
  get progress() {
    return { read: this.input.linesRead, sent: this.input.lines };
  }

  // Whether End input was pressed: nothing sent after it is read.
  get inputEnded() {
    return this.input.ended;
  }

  // Nothing to do until more is typed.
  get waiting() {
    return this.waiter !== null && !this.input.ready;
  }

  // Typed text: lines, each with its line end, or what Ctrl-D sends.
  send(bytes) {
    if (!this.alive || this.input.ended) return;
    this.input.push(bytes);
    this.wake();
  }

  endInput() {
    if (!this.alive || this.input.ended) return;
    this.input.push(null);
    this.wake();
  }

  // The read it waits in is never answered.
  stop() {
    this.flush();
    this.alive = false;
    this.waiter = null;
    this.turns.close();
  }

  typed() {
    return new Blob(this.input.sent.filter((text) => text !== null));
  }

  // Every byte the program has written so far, as a Blob: the module run again on what
  // this one read, up to as many bytes as this one wrote (a stopped program may have
  // been stopped before it wrote all that its last line asked for).
  async savedOutput() {
    // Chromium learns how much disk its Blobs may take only some seconds after it starts,
    // and until then a Blob past 500 MB cannot be read (its download fails). A Blob made
    // from a stream waits for that: one byte made so first.
    await new Response(
      new ReadableStream({
        pull(controller) {
          controller.enqueue(new Uint8Array(1));
          controller.close();
        },
      }),
    ).blob();
    return replay(await this.module, this.input.read(), this.ended, this.written);
  }
}

// Runs module on this text, a line a read, then the end of input if ended, and keeps what
// it writes to standard output up to byte `total`.
export function replay(module, text, ended, total) {
  return new Promise((resolve, reject) => {
    const parts = [],
      chunk = new Uint8Array(savedChunkBytes);
    let filled = 0,
      kept = 0,
      done = false;
    const lines = new Lines(ended ? [...text, null] : text);
    let sliceStart = performance.now();
    const turns = turnTaker();
    const finish = () => {
      if (done) return;
      done = true;
      turns.close();
      parts.push(new Blob([chunk.subarray(0, filled)]));
      resolve(new Blob(parts));
    };
    const host = {
      read() {
        if (done) return never();
        if (!lines.ready) {
          // as far as the session read
          finish();
          return never();
        }
        const line = lines.take() ?? new Uint8Array(0);
        if (performance.now() - sliceStart < sliceMilliseconds) return line;
        return turns.turn().then(() => {
          sliceStart = performance.now();
          return line;
        });
      },
      write(fd, bytes, offset, length) {
        if (fd !== 1 || done) return length;
        for (let at = offset, left = Math.min(length, total - kept); left > 0;) {
          if (filled === chunk.length) {
            parts.push(new Blob([chunk])); // a copy: the chunk is filled again
            filled = 0;
          }
          const part = Math.min(left, chunk.length - filled);
          chunk.set(bytes.subarray(at, at + part), filled);
          filled += part;
          kept += part;
          at += part;
          left -= part;
        }
        if (kept === total) finish();
        return length;
      },
    };
    run(module, host).then(finish, (error) => {
      if (!done) reject(error);
    });
  });
}
