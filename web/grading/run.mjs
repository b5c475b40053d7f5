// Runs one program on one case as a grader needs it: in an empty folder of its own, with a
// clean environment, under limits of time, output, memory, file size and processes, its
// output compared with Quillmere's as it arrives. Run as root, the program runs as nobody,
// so that it cannot write outside its folder nor signal the check.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { Comparer } from "./difference.js";

const prlimit = ["/usr/bin/prlimit", "/bin/prlimit"].find((file) => fs.existsSync(file));
const asRoot = typeof process.getuid === "function" && process.getuid() === 0;

function nobody() {
  try {
    const entry = fs
      .readFileSync("/etc/passwd", "latin1")
      .split("\n")
      .find((line) => line.startsWith("nobody:"));
    const [, , uid, gid] = entry.split(":");
    return { uid: Number(uid), gid: Number(gid) };
  } catch {
    return { uid: 65534, gid: 65534 };
  }
}
const unprivileged = asRoot ? nobody() : null;

export const sandboxed = { limits: prlimit !== undefined, unprivileged: unprivileged !== null };

// A place for the programs as nobody may run them: a root's files are often out of its reach.
export function stage(programs, folder) {
  if (!unprivileged) return programs;
  fs.chmodSync(folder, 0o755);
  return programs.map((program, i) => {
    const copy = path.join(folder, `program-${i}`);
    fs.copyFileSync(program, copy);
    fs.chmodSync(copy, 0o755);
    return copy;
  });
}

// Whether two files hold the same bytes, a large piece at a time.
function sameFiles(one, other) {
  if (fs.statSync(one).size !== fs.statSync(other).size) return false;
  const [a, b] = [fs.openSync(one, "r"), fs.openSync(other, "r")];
  const [x, y] = [Buffer.allocUnsafe(1 << 20), Buffer.allocUnsafe(1 << 20)];
  try {
    for (;;) {
      const got = fs.readSync(a, x, 0, x.length, null);
      if (got === 0) return true;
      if (fs.readSync(b, y, 0, got, null) !== got || x.compare(y, 0, got, 0, got) !== 0)
        return false;
    }
  } finally {
    fs.closeSync(a);
    fs.closeSync(b);
  }
}

// Feeds a file's bytes to the comparer a large piece at a time.
function feed(file, comparer) {
  const descriptor = fs.openSync(file, "r");
  try {
    for (;;) {
      const piece = Buffer.allocUnsafe(1 << 20);
      const got = fs.readSync(descriptor, piece, 0, piece.length, null);
      if (got === 0) return;
      comparer.add(piece.subarray(0, got));
    }
  } finally {
    fs.closeSync(descriptor);
  }
}

// Runs program on input; `expected` is the file of the bytes due. Resolves to
// { verdict: "ran" | "timeout" | "crash" | "capped", signal, difference, due }, where
// difference is null for the expected bytes, else what Comparer.finish gives, and due the
// expected bytes then. With limits.keep, the output stays in the file limits.keep.
//
// Output goes to a file, not a pipe: a program that flushes every line would hand the
// check a piece per line. The file's size limit is the output cap. And nothing large is
// held here between runs: each spawn copies this process's page tables, and 90 MB of
// expected output made every spawn 8 ms slower.
// The folder each run of this process starts in, made once and emptied after every run.
let ownFolder = null;
function emptyFolder(within) {
  if (!ownFolder) {
    ownFolder = fs.mkdtempSync(path.join(within ?? os.tmpdir(), "run-"));
    if (unprivileged) fs.chownSync(ownFolder, unprivileged.uid, unprivileged.gid);
  }
  return ownFolder;
}
function empty(folder) {
  for (const name of fs.readdirSync(folder))
    fs.rmSync(path.join(folder, name), { recursive: true, force: true });
}

export function run(program, input, expected, limits) {
  const folder = emptyFolder(limits.folder);
  const outputFile = limits.keep ?? `${folder}.out`;
  const output = fs.openSync(outputFile, "w+");
  const expectedLength = expected ? fs.statSync(expected).size : 0;
  // Far more than is due, yet never too little for a short case: the cap on output.
  const cap = limits.trusted ? Infinity : 4 * expectedLength + 65536;
  const command = [program];
  // No memory limit is 0: a program built with AddressSanitizer reserves terabytes.
  if (prlimit && !limits.trusted)
    command.unshift(
      prlimit,
      ...(limits.memory > 0 ? [`--data=${limits.memory}`] : []),
      `--fsize=${cap}`,
      `--nproc=${limits.processes}`,
      "--core=0",
      "--",
    );
  const child = spawn(command[0], command.slice(1), {
    cwd: folder,
    env: limits.trusted
      ? process.env
      : { PATH: "/usr/local/bin:/usr/bin:/bin", HOME: folder, LC_ALL: "C" },
    stdio: ["pipe", output, "ignore"],
    detached: true, // a process group of its own, ended whole
    ...(unprivileged && !limits.trusted ? unprivileged : {}),
  });
  fs.closeSync(output);
  const endGroup = () => {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // already gone
    }
  };
  let timedOut = false;
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      timedOut = true;
      endGroup();
    }, limits.seconds * 1000);
    child.stdin.on("error", () => {}); // a program that stops reading early
    child.stdin.end(input);
    const done = (verdict, signal) => {
      clearTimeout(timer);
      endGroup(); // and whatever it left behind
      empty(folder);
      let difference = null,
        due = null;
      if (expected && !sameFiles(expected, outputFile)) {
        due = new Uint8Array(fs.readFileSync(expected));
        const comparer = new Comparer(due, (a, b) => Buffer.compare(a, b) === 0);
        feed(outputFile, comparer);
        difference = comparer.finish();
      }
      if (!limits.keep) fs.rmSync(outputFile, { force: true });
      resolve({ verdict, signal, difference, due });
    };
    child.on("error", (error) => done("crash", error.code));
    child.on("close", (status, signal) => {
      if (timedOut) done("timeout", null);
      // The file reached its limit: the system ends a program that writes past it.
      else if (signal === "SIGXFSZ" && fs.statSync(outputFile).size >= cap) done("capped", null);
      else done(signal ? "crash" : "ran", signal);
    });
  });
}
