// Check my program: a student's program's output for this session's input, opened or
// pasted, against what this program wrote, byte for byte; the first difference told in
// the words quillmere-check uses, and the two lines side by side.
import { compare, visible } from "./grading/difference.js";

// A line with its invisible characters shown and the character at `column` marked.
function lineCell(line, ends, column) {
  const code = document.createElement("code");
  if (line === null) {
    code.textContent = "(nothing: the output has ended)";
    return code;
  }
  const at = Math.min(column - 1, line.length);
  const mark = document.createElement("mark");
  mark.textContent = at < line.length ? visible(line[at]) : ends ? "↵" : "(end)";
  code.append(
    visible(line.slice(0, at)),
    mark,
    visible(line.slice(at + 1)) + (ends && at < line.length ? "↵" : ""),
  );
  return code;
}

function reportOf(difference, size, source) {
  const report = [];
  const verdict = document.createElement("p");
  verdict.id = "check-verdict";
  if (!difference) {
    verdict.textContent = `The same bytes: ${source} is what this program wrote, all ${size.toLocaleString("en")} of them.`;
    return [verdict];
  }
  verdict.textContent = `${source[0].toUpperCase()}${source.slice(1)} differs at line ${difference.line}, column ${difference.column}: ${difference.explanation}.`;
  report.push(verdict);
  const table = document.createElement("table");
  table.id = "check-lines";
  const head = table.createTHead().insertRow();
  for (const title of [`Line ${difference.line}`, "This program", "Yours"]) {
    const cell = document.createElement("th");
    cell.scope = "col";
    cell.textContent = title;
    head.append(cell);
  }
  const row = table.createTBody().insertRow();
  row.insertCell().textContent = `column ${difference.column}`;
  row
    .insertCell()
    .append(lineCell(difference.expected, difference.expectedEnds, difference.column));
  row.insertCell().append(lineCell(difference.got, difference.gotEnds, difference.column));
  report.push(table);
  return report;
}

// The controls, and the session's program now (its savedOutput is every byte it wrote).
export function checking({ open, chooser, pasted, run, report }, program) {
  const check = async (bytes, source) => {
    report.replaceChildren();
    const expected = new Uint8Array(await (await program().savedOutput()).arrayBuffer());
    report.replaceChildren(...reportOf(compare(expected, bytes), expected.length, source));
    report.scrollIntoView({ block: "nearest" });
  };
  open.addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", async () => {
    const [file] = chooser.files;
    chooser.value = "";
    if (file) await check(new Uint8Array(await file.arrayBuffer()), `the output in ${file.name}`);
  });
  run.addEventListener("click", () =>
    check(new TextEncoder().encode(pasted.value), "the pasted output"),
  );
}
