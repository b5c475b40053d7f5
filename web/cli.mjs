#!/usr/bin/env node
// Quillmere as a command under Node: runs the WebAssembly module on this process's standard
// input, output and error, with the native program's bytes and exit statuses.
//
//   node web/cli.mjs [MODULE]      MODULE defaults to quillmere.wasm beside this script, as
//                                  the npm package has it, else build/web/quillmere.wasm
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { errno, run } from "./wasi.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const beside = path.join(here, "quillmere.wasm");
const modulePath =
  process.argv[2] ??
  (fs.existsSync(beside) ? beside : path.join(here, "..", "build", "web", "quillmere.wasm"));

const errnoOf = {
  EAGAIN: errno.again,
  EBADF: errno.badf,
  EINTR: errno.intr,
  EISDIR: errno.isdir,
  ENOSPC: errno.nospc,
  EPIPE: errno.pipe,
};
const failed = (error) => ({ errno: errnoOf[error.code] ?? errno.io });

// A descriptor that another process left non-blocking answers EAGAIN; wait a moment then.
const pause = new Int32Array(new SharedArrayBuffer(4));

// The host asks for more only once the program has taken all it was given, so one buffer
// serves every read. A large one means few trips through Node's thread pool on big input.
const buffer = Buffer.allocUnsafe(1 << 20);

const host = {
  // Each read waits for the kernel on Node's thread pool, so the program really waits.
  read() {
    return new Promise((resolve, reject) => {
      const attempt = () =>
        fs.read(0, buffer, 0, buffer.length, null, (error, got) => {
          if (error && error.code === "EAGAIN") return setTimeout(attempt, 5);
          if (error) return reject(failed(error));
          resolve(buffer.subarray(0, got));
        });
      attempt();
    });
  },
  write(fd, bytes, offset, length) {
    for (;;) {
      try {
        return fs.writeSync(fd, bytes, offset, length);
      } catch (error) {
        if (error.code !== "EAGAIN") throw failed(error);
        Atomics.wait(pause, 0, 0, 1);
      }
    }
  },
};

let module;
try {
  module = await WebAssembly.compile(fs.readFileSync(modulePath));
} catch (error) {
  process.stderr.write(`quillmere: cannot load ${modulePath}: ${error.message}\n`);
  process.exit(2);
}
process.exitCode = await run(module, host);
