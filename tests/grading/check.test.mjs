// quillmere-check as a grader uses it, on a student's program written from the textbook:
// right, and with each fault graders meet. Every failing program gets its verdict and a
// shrunk input of one or two lines, and running it on that input shows the first
// difference where the report says.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

const check = process.env.QUILLMERE_CHECK;
const students = process.env.QUILLMERE_STUDENTS;
const reference = path.join(path.dirname(check), "quillmere");
const student = (fault) => path.join(students, fault);

// The fault, the verdict, and words the explanation must hold.
const faults = [
  [
    "EQUAL_RIGHT",
    "differs",
    /the drawing line of (-?\d+) \(depth 0, the root\): .*the prefix "\/" \(a right child\)/,
  ],
  [
    "NO_FINAL_BLANK",
    "differs",
    /the listing, at the blank after the comma after -?\d+: missing a blank at the end/,
  ],
  ["INDENT_9", "differs", /\(depth 1, .*\): 8 blanks before its prefix where 9 are due/],
  ["RETRY_TEXT", "differs", /the retry text: /],
  ["NO_DISCARD", "differs", /it wrote far more than is due, and was stopped/],
  ["CRASH_ON_DUPLICATE", "crash", /it was ended by SIGSEGV \(a segmentation fault\)/],
  ["WIDE_INTEGER", "differs", /the retry text: "-?214748364\d,"/],
  ["GOODBYE", "differs", /the end of the output, where input has ended: "↵Goodbye!↵"/],
  [
    "SWAP_MARKS",
    "differs",
    /the mark "[.`]" \(a (right|left) child only\) where "[.`]" \(a (left|right) child only\) is due/,
  ],
];

function quillmereCheck(...args) {
  const ran = spawnSync(check, args, { encoding: "utf8", maxBuffer: 1 << 28 });
  return { status: ran.status, stdout: ran.stdout, stderr: ran.stderr };
}

// The first line that differs, found here in the plainest way: its number, the column of
// its first difference, and the two lines.
function firstDifference(expected, got) {
  const a = expected.split("\n"),
    b = got.split("\n");
  for (let i = 0; i < a.length; i++) {
    if (a[i] === b[i] && i < a.length - 1 === i < b.length - 1) continue;
    let column = 0;
    while (column < a[i].length && b[i] !== undefined && a[i][column] === b[i][column]) column++;
    return { line: i + 1, column: column + 1, expected: a[i], got: b[i] ?? null };
  }
  return null;
}

const output = (program, input) =>
  spawnSync(program, [], { input, encoding: "latin1", timeout: 5000, maxBuffer: 1 << 20 }).stdout;

test("a right program is the same on every case, and the status is 0", () => {
  const { status, stdout } = quillmereCheck("--json", "--cases", "10", student("NONE"));
  assert.equal(status, 0);
  const result = JSON.parse(stdout);
  assert.deepEqual([result.verdict, result.cases], ["same", 39]);
});

test("each typical fault: its verdict, an input of one or two lines, the first difference", () => {
  const { status, stdout } = quillmereCheck(
    "--json",
    "--timeout",
    "30",
    ...faults.map(([fault]) => student(fault)),
  );
  assert.equal(status, 1);
  const results = stdout
    .trim()
    .split("\n")
    .map((line) => JSON.parse(line));
  assert.equal(results.length, faults.length);
  for (const [[fault, verdict, words], result] of faults.map((fault, i) => [fault, results[i]])) {
    const trace = `${fault}: ${JSON.stringify(result)}`;
    assert.equal(result.program, student(fault), trace);
    assert.equal(result.verdict, verdict, trace);
    assert.match(result.explanation, words, trace);
    const lines = result.input.split(/(?<=\n)/).filter((line) => line !== "");
    assert.ok(lines.length <= 2, trace); // none for a fault that shows on empty input
    const seen = firstDifference(
      output(reference, result.input),
      output(student(fault), result.input),
    );
    assert.equal(result.line, seen.line, trace);
    assert.equal(result.column, seen.column, trace);
    assert.equal(result.expected, seen.expected, trace);
    if (result.verdict !== "crash" && fault !== "NO_DISCARD")
      assert.equal(result.got, seen.got, trace);
  }
});

test("a program that hangs once input has ended runs out of time", () => {
  const { status, stdout } = quillmereCheck(
    "--json",
    "--cases",
    "0",
    "--timeout",
    "0.5",
    student("HANG_AT_END"),
  );
  assert.equal(status, 1);
  const result = JSON.parse(stdout);
  assert.deepEqual([result.verdict, result.input], ["timeout", ""]);
  assert.match(
    result.explanation,
    /wrote all that is due, then ran on past the time limit of 0.5 s/,
  );
});

test("the report on a terminal shows the lines, the column and how to see it again", () => {
  const { stdout } = quillmereCheck("--cases", "0", student("NO_FINAL_BLANK"));
  assert.match(
    stdout,
    /^.*NO_FINAL_BLANK: differs \(failed \d+ of 29 cases, first "one value"\)$/m,
  );
  assert.match(stdout, /^ {4}expected: Enter·an·integer·value:·-?\d+,·↵$/m);
  assert.match(stdout, /^ {4}got: {6}Enter·an·integer·value:·-?\d+,↵$/m);
  const [, command] = stdout.match(/^ {2}to see it: (.*)$/m);
  const shown = spawnSync("bash", ["-c", command.replace(/\| quillmere\)/, `| ${reference})`)], {
    encoding: "utf8",
  });
  assert.equal(shown.status, 1); // diff found the difference the report names
  assert.match(shown.stdout, /^> Enter an integer value: -?\d+,$/m);
});

test("JUnit and Gradescope reports count what the check found", () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "reports-"));
  const junit = path.join(folder, "junit.xml"),
    gradescope = path.join(folder, "results.json");
  const { stdout } = quillmereCheck(
    "--json",
    "--cases",
    "3",
    "--junit",
    junit,
    "--gradescope",
    gradescope,
    student("NONE"),
    student("SWAP_MARKS"),
  );
  const [right, wrong] = stdout
    .trim()
    .split("\n")
    .map((line) => JSON.parse(line));
  const xml = fs.readFileSync(junit, "utf8");
  assert.equal((xml.match(/<testcase /g) ?? []).length, right.cases + wrong.cases);
  assert.equal((xml.match(/<failure /g) ?? []).length, wrong.failed);
  const results = JSON.parse(fs.readFileSync(gradescope, "utf8"));
  assert.equal(results.tests.length, right.cases + wrong.cases);
  assert.equal(results.score, right.cases + wrong.cases - wrong.failed);
  assert.ok(
    results.tests.every((t) => t.max_score === 1 && (t.status === "passed") === (t.score === 1)),
  );
  fs.rmSync(folder, { recursive: true });
});

test("usage errors have status 2 and name what is wrong", () => {
  const text = path.join(os.tmpdir(), `not-a-program-${process.pid}`);
  fs.writeFileSync(text, "just text\n");
  const cases = [
    [[], /no PROGRAM to check/],
    [["/no/such/program"], /\/no\/such\/program: no such file/],
    [[text], /cannot be run/],
    [[os.tmpdir()], /cannot be run|not a file/],
    [["--cases", "many", student("NONE")], /--cases takes a whole number, not "many"/],
    [["--colour", student("NONE")], /unknown option --colour/],
  ];
  for (const [args, message] of cases) {
    const { status, stderr } = quillmereCheck(...args);
    assert.equal(status, 2, args.join(" "));
    assert.match(stderr, message, args.join(" "));
  }
  fs.rmSync(text);
});

const root = process.getuid() === 0;
test(
  "a hostile program can neither write outside its folder nor stop the check",
  { skip: !root && "run as root, a program runs as nobody; as yourself it may do what you may" },
  () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "hostile-"));
    const outside = path.join(folder, "written");
    const program = path.join(folder, "hostile");
    fs.writeFileSync(program, `#!/bin/sh\necho here > ${outside}\nkill -9 $PPID\ncat\n`);
    fs.chmodSync(program, 0o755);
    const { status, stdout } = quillmereCheck("--json", "--cases", "0", program);
    assert.equal(status, 1);
    assert.equal(JSON.parse(stdout).verdict, "differs");
    assert.equal(fs.existsSync(outside), false);
    fs.rmSync(folder, { recursive: true });
  },
);
