// The check's findings as a grader reads them on a terminal, as one JSON object a
// program, as JUnit XML and as a Gradescope results.json. A program's result is
//   { program, verdict, cases, failed, signal, input, shrunkFrom, caseName, difference,
//     runs: [{ name, verdict, signal, difference }] }
// with verdict "same", "differs", "timeout" or "crash", and difference what
// difference.js's explain gives for the shrunk input (null where the output was the same).
import { visible } from "./difference.js";
import { splitLines } from "./shrink.js";

const signals = {
  SIGSEGV: "a segmentation fault",
  SIGABRT: "an abort",
  SIGBUS: "a bus error",
  SIGFPE: "an arithmetic error",
  SIGILL: "an illegal instruction",
  SIGXFSZ: "a file too large",
  SIGXCPU: "the processor time limit",
  SIGKILL: "a kill",
  SIGPIPE: "a closed pipe",
};

// The input as a printf format, quoted for any POSIX shell.
export function printfArgument(input) {
  let format = "";
  for (const c of input) {
    const code = c.charCodeAt(0);
    if (c === "\n") format += "\\n";
    else if (c === "\r") format += "\\r";
    else if (c === "\t") format += "\\t";
    else if (c === "\\") format += "\\\\";
    else if (c === "%") format += "%%";
    else if (c === "'") format += "'\\''";
    else if (code < 32 || code > 126) format += "\\" + code.toString(8).padStart(3, "0");
    else format += c;
  }
  return `'${format}'`;
}

const shellWord = (word) => (/^[\w./+-]+$/.test(word) ? word : `'${word.replace(/'/g, "'\\''")}'`);
const asRun = (program) => (program.includes("/") ? program : `./${program}`);

export function reproduce(program, reference, input) {
  const feed = `printf ${printfArgument(input)}`;
  return `${feed} | ${shellWord(asRun(program))} | diff <(${feed} | ${shellWord(reference)}) -`;
}

// What went wrong, in one sentence: the first difference, or the end the check saw.
export function explanation(result, limits) {
  const parts = [];
  if (result.verdict === "timeout")
    parts.push(
      result.difference
        ? `it ran past the time limit of ${limits.seconds} s`
        : `it wrote all that is due, then ran on past the time limit of ${limits.seconds} s instead of ending with its input`,
    );
  if (result.verdict === "crash")
    parts.push(`it was ended by ${result.signal} (${signals[result.signal] ?? "a signal"})`);
  if (result.capped) parts.push("it wrote far more than is due, and was stopped");
  if (result.difference)
    parts.push(`at line ${result.difference.line}, ${result.difference.explanation}`);
  return parts.join("; ");
}

// A line as the report shows it, from `from` on: at most `width` characters, its line end
// as ↵, or words where there is none.
const width = 100;
function shown(line, ends, from) {
  if (line === null) return "(nothing: the output has ended)";
  const part = visible(line.slice(from, from + width));
  const cut = line.length > from + width ? "…" : ends ? "↵" : "   (no line end: the output ends)";
  return (from > 0 ? "…" : "") + part + cut;
}

export function text(result, limits, reference) {
  if (result.verdict === "same") return `${result.program}: same on all ${result.cases} cases\n`;
  const lines = [
    `${result.program}: ${result.verdict} (failed ${result.failed} of ${result.cases} cases, first "${result.caseName}")`,
  ];
  const count = (input) => splitLines(input).length;
  const lineCount = (n) => `${n} line${n === 1 ? "" : "s"}`;
  const [before, after] = [count(result.shrunkFrom), count(result.input)];
  lines.push(
    result.input === result.shrunkFrom
      ? `  input, ${lineCount(after)}:`
      : before === after
        ? `  input, ${lineCount(after)}, its values made smaller:`
        : `  input, shrunk from ${lineCount(before)} to ${after}:`,
  );
  for (const line of result.input ? splitLines(result.input) : ["(empty)"])
    lines.push(`    ${line === "(empty)" ? line : visible(line)}`);
  lines.push(`  ${explanation(result, limits)}`);
  const difference = result.difference;
  if (difference) {
    const from = Math.max(0, difference.column - 1 - (width - 30));
    lines.push(`    expected: ${shown(difference.expected, difference.expectedEnds, from)}`);
    lines.push(`    got:      ${shown(difference.got, difference.gotEnds, from)}`);
    const caret = difference.column - 1 - from + (from > 0 ? 1 : 0);
    lines.push(`              ${" ".repeat(caret)}^ column ${difference.column}`);
  }
  lines.push(`  to see it: ${reproduce(result.program, reference, result.input)}`);
  return lines.join("\n") + "\n";
}

const longest = 4096; // characters of a line that JSON gives
const cut = (line) => (line === null ? null : line.slice(0, longest));

export function json(result, limits) {
  const difference = result.difference;
  const failing = result.verdict !== "same";
  return JSON.stringify({
    program: result.program,
    verdict: result.verdict,
    cases: result.cases,
    ...(failing && {
      failed: result.failed,
      input: result.input,
      line: difference ? difference.line : null,
      column: difference ? difference.column : null,
      expected: difference ? cut(difference.expected) : null,
      got: difference ? cut(difference.got) : null,
      explanation: explanation(result, limits),
    }),
    ...(result.signal && { signal: result.signal }),
  });
}

// What XML holds as it is, and what it cannot hold at all (most control characters).
const xml = (value) =>
  String(value).replace(
    /[<>&"]|[^\t\n\r -\uffff]/g,
    (c) => ({ "<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;" })[c] ?? visible(c),
  );

const runWords = (run, limits) => explanation(run, limits) || run.verdict;

export function junit(results, limits) {
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>'];
  const failures = results.reduce((sum, result) => sum + result.failed, 0);
  const total = results.reduce((sum, result) => sum + result.cases, 0);
  lines.push(`<testsuites name="quillmere-check" tests="${total}" failures="${failures}">`);
  for (const result of results) {
    lines.push(
      `  <testsuite name="${xml(result.program)}" tests="${result.cases}" failures="${result.failed}">`,
    );
    for (const run of result.runs) {
      const head = `    <testcase classname="${xml(result.program)}" name="${xml(run.name)}"`;
      if (run.verdict === "same") lines.push(`${head}/>`);
      else {
        lines.push(`${head}>`);
        lines.push(
          `      <failure message="${xml(run.verdict)}">${xml(runWords(run, limits))}</failure>`,
        );
        lines.push("    </testcase>");
      }
    }
    lines.push("  </testsuite>");
  }
  lines.push("</testsuites>");
  return lines.join("\n") + "\n";
}

export function gradescope(results, limits, reference) {
  const tests = [];
  for (const result of results)
    for (const run of result.runs)
      tests.push({
        name: results.length > 1 ? `${result.program}: ${run.name}` : run.name,
        score: run.verdict === "same" ? 1 : 0,
        max_score: 1,
        status: run.verdict === "same" ? "passed" : "failed",
        ...(run.verdict !== "same" && { output: runWords(run, limits) }),
      });
  return (
    JSON.stringify(
      {
        score: tests.reduce((sum, test) => sum + test.score, 0),
        output: results.map((result) => text(result, limits, reference)).join("\n"),
        tests,
      },
      null,
      2,
    ) + "\n"
  );
}
