// One of the check's runners, a process of its own: it runs a program on a case when
// asked, compares the output and puts the first difference into words, and answers with
// the verdict. Spawning from the check itself would make every run wait on one process,
// which copies its own page tables for each spawn.
import { explain } from "./difference.js";
import { run } from "./run.mjs";

process.on("message", async ({ id, program, input, expected, limits }) => {
  const ran = await run(program, input, expected, limits);
  const verdict =
    ran.verdict === "ran" || ran.verdict === "capped"
      ? ran.difference
        ? "differs"
        : "same"
      : ran.verdict;
  const difference = ran.difference && explain(ran.due, ran.difference);
  process.send({ id, verdict, signal: ran.signal, capped: ran.verdict === "capped", difference });
});
