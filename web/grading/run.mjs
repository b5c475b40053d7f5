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

// { verdict: "ran" | "timeout" | "crash" | "capped", signal, difference } where difference
// is null for the expected bytes, else what Comparer.finish gives.
export function run(program, input, expected, limits) {
  const folder = fs.mkdtempSync(path.join(limits.folder ?? os.tmpdir(), "run-"));
  if (unprivileged && !limits.trusted) fs.chownSync(folder, unprivileged.uid, unprivileged.gid);
  const command = [program];
  if (prlimit && !limits.trusted)
    command.unshift(
      prlimit,
      `--data=${limits.memory}`,
      `--fsize=${limits.fileBytes}`,
      `--nproc=${limits.processes}`,
      "--core=0",
      "--",
    );
  const child = spawn(command[0], command.slice(1), {
    cwd: folder,
    env: limits.trusted
      ? process.env
      : { PATH: "/usr/local/bin:/usr/bin:/bin", HOME: folder, LC_ALL: "C" },
    stdio: ["pipe", "pipe", "ignore"],
    detached: true, // a process group of its own, ended whole
    ...(unprivileged && !limits.trusted ? unprivileged : {}),
  });
  const endGroup = () => {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // already gone
    }
  };
  const comparer = new Comparer(expected);
  const cap = limits.outputCap(expected.length);
  let written = 0;
  let ended = null; // why the check ended it
  let chunks = limits.keep ? [] : null;
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      ended = ended ?? "timeout";
      endGroup();
    }, limits.seconds * 1000);
    child.stdout.on("data", (chunk) => {
      if (ended) return;
      const room = cap - written;
      const part = chunk.length > room ? chunk.subarray(0, room) : chunk;
      written += part.length;
      comparer.add(part);
      if (chunks) chunks.push(part);
      if (chunk.length > room) {
        ended = "capped";
        endGroup();
      }
    });
    child.stdin.on("error", () => {}); // a program that stops reading early
    child.stdin.end(input);
    const done = (verdict, signal) => {
      clearTimeout(timer);
      endGroup(); // and whatever it left behind
      fs.rmSync(folder, { recursive: true, force: true });
      const output = chunks && Buffer.concat(chunks);
      resolve({ verdict, signal, difference: comparer.finish(), output });
    };
    child.on("error", (error) => done("crash", error.code));
    child.on("close", (status, signal) => {
      if (ended) done(ended, null);
      else done(signal ? "crash" : "ran", signal);
    });
  });
}
