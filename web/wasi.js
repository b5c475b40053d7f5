// Runs quillmere.wasm, a WASI command, on a host that supplies its standard streams: the
// command under Node (cli.mjs) and the page in a browser both run it through this file.
//
// The module makes only the few WASI calls below. Its fd_read may wait: binaryen's asyncify
// lets it save its call stack and return to us, and we resume it where it stopped once the
// host's input arrives. Nothing blocks and nothing polls while the program waits.
//
//   host.read()           -> Uint8Array | Promise<Uint8Array>   empty: end of input;
//                            throws (or rejects with) {errno} on a read error
//   host.write(fd, bytes, offset, length)
//                         -> number of bytes taken; throws {errno} on a write error. The
//                            bytes are the module's own memory: copy what is kept.
//
// run(module, host) resolves to the exit status once the program ends.

export const errno = {
  success: 0,
  again: 6,
  badf: 8,
  intr: 27,
  io: 29,
  isdir: 31,
  nospc: 51,
  nosys: 52,
  pipe: 64,
  spipe: 70,
};

class Exit {
  constructor(status) {
    this.status = status;
  }
}

export async function run(module, host) {
  let instance;
  let input = new Uint8Array(0); // what the host gave and the program has not read yet
  let waiting = null; // the host's promise of input, while the program waits
  let resumed = null; // what it delivered, while the program's stack is rebuilt

  // Views of the module's memory, made again only when it has grown (which empties the old).
  let memoryObject, heap, words;
  const views = () => {
    if (heap.length === 0) {
      heap = new Uint8Array(memoryObject.buffer);
      words = new Uint32Array(memoryObject.buffer);
    }
  };
  const failure = (error) => (error && Number.isInteger(error.errno) ? error.errno : errno.io);

  // Copies as much pending input as the buffers hold.
  function deliver(iovs, iovsLength, readPointer) {
    views();
    let total = 0;
    for (let i = 0; i < iovsLength && total < input.length; i++) {
      const at = words[(iovs >> 2) + 2 * i],
        length = words[(iovs >> 2) + 2 * i + 1];
      const part = input.subarray(total, total + length);
      heap.set(part, at);
      total += part.length;
    }
    input = input.subarray(total);
    words[readPointer >> 2] = total;
    return errno.success;
  }

  function received(outcome, iovs, iovsLength, readPointer) {
    if (outcome.error !== undefined) return failure(outcome.error);
    input = outcome.data;
    return deliver(iovs, iovsLength, readPointer);
  }

  const wasi = {
    fd_read(fd, iovs, iovsLength, readPointer) {
      if (resumed) {
        // The call that waited, made again as the stack is rebuilt: it returns now.
        instance.exports.asyncify_stop_rewind();
        const outcome = resumed;
        resumed = null;
        return received(outcome, iovs, iovsLength, readPointer);
      }
      if (fd !== 0) return errno.badf;
      if (input.length > 0) return deliver(iovs, iovsLength, readPointer);
      let answer;
      try {
        answer = host.read();
      } catch (error) {
        return failure(error);
      }
      if (!(answer instanceof Promise))
        return received({ data: answer }, iovs, iovsLength, readPointer);
      waiting = answer.then(
        (data) => ({ data }),
        (error) => ({ error }),
      );
      // The saved stack starts afresh: its first word is where it ends so far.
      views();
      words[savedStack >> 2] = savedStack + 8;
      instance.exports.asyncify_start_unwind(savedStack);
      return errno.success; // not seen: the program is unwinding
    },
    fd_write(fd, iovs, iovsLength, writtenPointer) {
      if (fd !== 1 && fd !== 2) return errno.badf;
      views();
      // One write to the host for the whole call, however many buffers it names. The C
      // library's unbuffered stream names its own empty buffer first: only the others count.
      let first = iovs >> 2,
        count = iovsLength;
      while (count > 1 && words[first + 1] === 0) {
        first += 2;
        count--;
      }
      let whole = heap,
        offset = words[first],
        length = words[first + 1];
      if (count !== 1) {
        length = 0;
        for (let i = 0; i < iovsLength; i++) length += words[(iovs >> 2) + 2 * i + 1];
        whole = new Uint8Array(length);
        offset = 0;
        for (let i = 0, filled = 0; i < iovsLength; i++) {
          const at = words[(iovs >> 2) + 2 * i],
            size = words[(iovs >> 2) + 2 * i + 1];
          whole.set(heap.subarray(at, at + size), filled);
          filled += size;
        }
      }
      let taken = 0;
      try {
        if (length > 0) taken = host.write(fd, whole, offset, length);
      } catch (error) {
        return failure(error);
      }
      words[writtenPointer >> 2] = taken;
      return errno.success;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
    fd_close: () => errno.success,
    fd_seek: () => errno.spipe,
    fd_fdstat_get(fd, statPointer) {
      if (fd > 2) return errno.badf;
      views();
      heap.fill(0, statPointer, statPointer + 24);
      heap[statPointer] = 2; // a character device, not seekable
      return errno.success;
    },
    environ_sizes_get(countPointer, sizePointer) {
      views();
      words[countPointer >> 2] = 0;
      words[sizePointer >> 2] = 0;
      return errno.success;
    },
    environ_get: () => errno.success,
  };
  const imports = {
    wasi_snapshot_preview1: new Proxy(wasi, {
      get: (calls, name) => calls[name] ?? (() => errno.nosys),
    }),
  };
  instance = await WebAssembly.instantiate(module, imports);
  const savedStack = instance.exports.quillmere_waiting_read.value;
  memoryObject = instance.exports.memory;
  heap = new Uint8Array(0);

  for (;;) {
    try {
      instance.exports._start();
    } catch (error) {
      if (error instanceof Exit) return error.status;
      throw error;
    }
    if (!waiting) return 0; // _start returned without calling proc_exit
    instance.exports.asyncify_stop_unwind();
    resumed = await waiting;
    waiting = null;
    instance.exports.asyncify_start_rewind(savedStack);
  }
}
