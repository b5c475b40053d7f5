#!/usr/bin/env node
// quillmere-check: runs students' programs on the dialogue's cases beside Quillmere, byte
// for byte, shrinks the first case each one fails and says in the dialogue's terms what
// differs. `quillmere-check --help` tells how; the manual page has the rest.
import { fork } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { battery } from "./grading/cases.js";
import * as report from "./grading/report.js";
import { shrink } from "./grading/shrink.js";
import { sandboxed, stage } from "./grading/run.mjs";

const usage = `usage: quillmere-check [options] PROGRAM...

Runs each PROGRAM (no arguments; the case on standard input; standard output compared,
standard error ignored) on the dialogue's cases and compares its output with Quillmere's,
byte for byte. For a program that fails, the first failing case is shrunk, and the first
differing line is shown and explained.

  --seed N          the random sessions' seed (default 1): the same cases everywhere
  --cases N         how many random sessions (default 20)
  --timeout S       seconds a run may take (default 5)
  --memory MB       memory a run may take (default 1024; 0: no limit, as a
                    program built with AddressSanitizer needs)
  --jobs N          runs side by side (default: one a core)
  --reference PROG  the reference (default: the quillmere beside this command)
  --json            one JSON object a program, on its own line
  --junit FILE      a JUnit XML report too
  --gradescope FILE a Gradescope results.json too
  --help            this text

Exit status: 0 when every PROGRAM wrote the same bytes on every case, 1 when any
differs, crashes or runs out of time, 2 for a usage error.
`;

function fail(message) {
  process.stderr.write(`quillmere-check: ${message}\n`);
  process.exit(2);
}

function options(argv) {
  const chosen = { seed: 1, cases: 20, timeout: 5, memory: 1024, jobs: 0, programs: [] };
  const numeric = {
    "--seed": "seed",
    "--cases": "cases",
    "--timeout": "timeout",
    "--memory": "memory",
    "--jobs": "jobs",
  };
  const files = { "--reference": "reference", "--junit": "junit", "--gradescope": "gradescope" };
  for (let i = 0; i < argv.length; i++) {
    let [name, value] = argv[i].startsWith("--") ? argv[i].split(/=(.*)/s) : [argv[i]];
    if (name === "--help") (process.stdout.write(usage), process.exit(0));
    if (name === "--json") chosen.json = true;
    else if (name in numeric || name in files) {
      value = value ?? argv[++i];
      if (value === undefined) fail(`${name} needs a value`);
      if (name in files) chosen[files[name]] = value;
      else {
        const number = Number(value);
        const whole = name !== "--timeout";
        if (
          !(number >= 0) ||
          (whole && !Number.isInteger(number)) ||
          (name === "--seed" && number > 0xffffffff)
        )
          fail(`${name} takes a ${whole ? "whole " : ""}number, not "${value}"`);
        chosen[numeric[name]] = number;
      }
    } else if (name === "--") (chosen.programs.push(...argv.slice(i + 1)), (i = argv.length));
    else if (name.startsWith("-") && name !== "-") fail(`unknown option ${name} (see --help)`);
    else chosen.programs.push(argv[i]);
  }
  if (chosen.programs.length === 0) fail("no PROGRAM to check (see --help)");
  return chosen;
}

// A file this process may run, or a usage error that names it.
function runnable(program, what) {
  let stat;
  try {
    stat = fs.statSync(program);
    fs.accessSync(program, fs.constants.X_OK);
  } catch (error) {
    fail(`${what} ${program}: ${error.code === "ENOENT" ? "no such file" : "cannot be run"}`);
  }
  if (!stat.isFile()) fail(`${what} ${program}: not a file`);
}

// Quillmere itself: the one installed beside this command, whichever way it was reached.
function defaultReference() {
  const candidates = [
    path.dirname(process.argv[1]),
    path.dirname(fs.realpathSync(process.argv[1])),
  ];
  for (const folder of candidates)
    for (const name of ["quillmere", "../build/quillmere"]) {
      const file = path.join(folder, name);
      if (fs.existsSync(file) && !fs.statSync(file).isDirectory()) return file;
    }
  fail("no quillmere beside this command to compare with: give --reference PROGRAM");
}

const chosen = options(process.argv.slice(2));
const reference = chosen.reference ?? defaultReference();
runnable(reference, "the reference");
for (const program of chosen.programs) runnable(program, "PROGRAM");
const width =
  chosen.jobs || (os.availableParallelism ? os.availableParallelism() : os.cpus().length);
const workspace = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-check-"));
process.on("exit", () => fs.rmSync(workspace, { recursive: true, force: true }));
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) process.on(signal, () => process.exit(130));
const limits = {
  seconds: chosen.timeout,
  memory: chosen.memory * 1024 * 1024,
  processes: 64,
  folder: workspace,
};
if (!sandboxed.limits)
  process.stderr.write("quillmere-check: no prlimit here: runs have no memory limit\n");

const progress = process.stderr.isTTY && !chosen.json;
let finished = 0,
  total = 0;
const tick = () => {
  finished++;
  if (progress) process.stderr.write(`\rchecked ${finished} of ${total} runs`);
};

const cases = battery(chosen.seed, chosen.cases);
const referenceLimits = { ...limits, trusted: true, seconds: 120 };

// The runners, one a job side by side; each job waits for a free one. A runner that dies
// (a program run as this user may signal it) is replaced, and its run counts as a crash.
const idle = [];
const waiting = [];
let asked = 0;
function runner() {
  const child = fork(new URL("./grading/worker.mjs", import.meta.url), [], {
    serialization: "advanced",
  });
  child.on("message", (answer) => {
    child.job.resolve(answer);
    child.job = null;
    release(child);
  });
  child.on("exit", () => {
    if (child.job)
      child.job.resolve({ verdict: "crash", signal: "SIGKILL", capped: false, difference: null });
    if (!finishing) release(runner());
  });
  return child;
}
let finishing = false;
function release(child) {
  const next = waiting.shift();
  if (!next) return idle.push(child);
  child.job = next;
  child.send(next.message);
}
function ask(program, input, expected, limits) {
  return new Promise((resolve) => {
    const job = { resolve, message: { id: asked++, program, input, expected, limits } };
    const child = idle.pop();
    if (!child) return waiting.push(job);
    child.job = job;
    child.send(job.message);
  });
}

for (let i = 0; i < width; i++) idle.push(runner());

// Quillmere's output for each input, in a file: for the cases and what shrinking tries.
// Two programs may ask at once: each input is run once, and both wait for it.
const expectedFiles = new Map();
function expected(input) {
  if (!expectedFiles.has(input)) {
    const file = path.join(workspace, `expected-${expectedFiles.size}`);
    const made = ask(reference, input, null, { ...referenceLimits, keep: file }).then((result) => {
      if (result.verdict !== "same")
        fail(`the reference ${reference} did not run: ${result.verdict} ${result.signal ?? ""}`);
      return file;
    });
    expectedFiles.set(input, made);
  }
  return expectedFiles.get(input);
}

// One program on one input: its verdict, with the first difference explained.
async function check(program, input) {
  return ask(program, input, await expected(input), limits);
}
const sameWay = (a, b) =>
  a.verdict === b.verdict && a.signal === b.signal && a.difference?.kind === b.difference?.kind;

total = cases.length * (chosen.programs.length + 1);
// Every run is asked for at once; the runners take them in turn, in this order.
const counted = (made) => made.then((result) => (tick(), result));
await Promise.all(cases.map(({ input }) => counted(expected(input))));
const staged = stage(chosen.programs, workspace);
const runs = await Promise.all(
  staged.flatMap((program) => cases.map(({ input }) => counted(check(program, input)))),
);
if (progress) process.stderr.write("\r\x1b[K");

const results = await Promise.all(
  chosen.programs.map(async (program, p) => {
    const mine = runs
      .slice(p * cases.length, (p + 1) * cases.length)
      .map((run, i) => ({ ...run, name: cases[i].name }));
    const failing = mine.filter((run) => run.verdict !== "same");
    const result = {
      program,
      verdict: "same",
      cases: cases.length,
      failed: failing.length,
      runs: mine,
    };
    if (failing.length === 0) return result;
    const first = mine.indexOf(failing[0]);
    const input = await shrink(cases[first].input, async (candidate) =>
      sameWay(await check(staged[p], candidate), failing[0]),
    );
    // What the shrunk input gives, unless it passes now: a failure that came and went with
    // the machine's load stands as it was seen, on its case.
    const shrunk = await check(staged[p], input);
    const stands = sameWay(shrunk, failing[0]);
    return {
      ...result,
      ...(stands ? shrunk : failing[0]),
      caseName: cases[first].name,
      input: stands ? input : cases[first].input,
      shrunkFrom: cases[first].input,
    };
  }),
);

const referenceName = chosen.reference ?? "quillmere";
for (const result of results)
  process.stdout.write(
    chosen.json ? report.json(result, limits) + "\n" : report.text(result, limits, referenceName),
  );
if (chosen.junit) fs.writeFileSync(chosen.junit, report.junit(results, limits));
if (chosen.gradescope)
  fs.writeFileSync(chosen.gradescope, report.gradescope(results, limits, referenceName));
finishing = true;
for (const child of idle) child.kill();
process.exitCode = results.every((result) => result.verdict === "same") ? 0 : 1;
