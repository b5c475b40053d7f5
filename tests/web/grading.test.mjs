// The grader's pieces without a program to grade: the words for a difference, the input
// as printf writes it, the shrinking and the seeded cases.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { test } from "node:test";

import { battery, randomCases } from "../../web/grading/cases.js";
import { compare } from "../../web/grading/difference.js";
import { printfArgument } from "../../web/grading/report.js";
import { shrink } from "../../web/grading/shrink.js";

const native = process.env.QUILLMERE_NATIVE;
const bytes = (text) => new Uint8Array(Buffer.from(text, "latin1"));
const quillmere = (input) => execFileSync(native, { input }).toString("latin1");

test(
  "a difference is placed and told in the dialogue's terms",
  { skip: !native && "QUILLMERE_NATIVE unset" },
  () => {
    // The input, what the program wrote in place of what is due, and what the report says.
    const cases = [
      [
        "50\n30\n",
        "         \\30:",
        "        \\30:",
        14,
        9,
        "the drawing line of 30 (depth 1, the left child of 50): 8 blanks before its prefix where 9 are due",
      ],
      [
        "50\n70\n",
        "<50.",
        "<50:",
        14,
        4,
        'the drawing line of 50 (depth 0, the root): the mark ":" (no children) where "." (a right child only) is due',
      ],
      [
        "50\n70\n",
        "         /70:",
        "         \\70:",
        12,
        10,
        'the drawing line of 70 (depth 1, the right child of 50): the prefix "\\" (a left child) where "/" (a right child) is due',
      ],
      [
        "50\n70\n",
        "50, 70, \n",
        "50, 70,\n",
        9,
        32,
        "the listing, at the blank after the comma after 70: missing a blank at the end",
      ],
      [
        "50\n70\n",
        "50, 70, \n",
        "50,70, \n",
        9,
        28,
        "the listing, at the blank after the comma after 50: missing a blank at column 28",
      ],
      [
        "x\n",
        "That's not",
        "That is not",
        4,
        29,
        'the retry text: "·i" where "\'" is due, at column 29',
      ],
      [
        "5\n",
        "Quillmere (Solution)",
        "Quillmere (solution)",
        1,
        12,
        'the banner: "s" where "S" is due, at column 12',
      ],
      [
        "5\n",
        "(then hit return) \n",
        "(then hit return)\n",
        2,
        57,
        "the line under the banner, which ends in a blank: missing a blank at the end",
      ],
      [
        "5\n",
        "****************",
        "***************",
        5,
        38,
        'the drawing\'s header: missing "*" at the end',
      ],
      [
        "5\n",
        "\n\n<5:",
        "\n<5:",
        6,
        1,
        'the empty line before the drawing line of 5 (depth 0, the root): "<5:" where an empty line is due',
      ],
      [
        "5\n",
        ":\n\nEnter",
        ":\nEnter",
        8,
        1,
        'the empty line before the prompt: "Enter·an·integer·value:·" where an empty line is due',
      ],
      [
        "5\n",
        /$/,
        "\nBye\n",
        9,
        25,
        'the end of the output, where input has ended: "↵Bye↵" where nothing more is due',
      ],
      ["5\n", "\r", "\r", 0, 0, null],
    ];
    for (const [input, due, had, line, column, explanation] of cases) {
      const expected = quillmere(input);
      const difference = compare(bytes(expected), bytes(expected.replace(due, had)));
      assert.deepEqual(
        difference && [difference.line, difference.column, difference.explanation],
        explanation && [line, column, explanation],
        `${input} ${had}`,
      );
    }
    const expected = quillmere("50\n");
    const cut = compare(bytes(expected), bytes(expected.slice(0, expected.indexOf("50, \n"))));
    assert.equal(
      cut.explanation,
      'the listing, at its 1st value, 50: the output stops here, with "50,·" still due',
    );
    assert.equal(
      compare(bytes(expected), bytes("")).explanation,
      "the banner: the output ends before this line",
    );
  },
);

test("the input printf writes is the case's every byte", () => {
  for (const input of ["", "50\nabc\n70\n", "5\r\n6", "100%\t\\n 'quoted'\n", "\x01\x7f\xe9\n"]) {
    const written = execFileSync("sh", ["-c", `printf ${printfArgument(input)}`]).toString(
      "latin1",
    );
    assert.equal(written, input);
  }
});

test("shrinking keeps the failure and drops the rest", async () => {
  // The input, what still fails, and the input it shrinks to.
  const cases = [
    ["50\n30\n70\n30\n20\n", (input) => /^(-?\d+)\n(.*\n)*\1\n/m.test(input), "0\n0\n"],
    ["1\n2\n2147483648\n4\n", (input) => input.includes("2147483648"), "2147483648\n"],
    ["+7\n007\n", (input) => /^\+?0*(\d+)\n\+?0*\1\n$/.test(input), "0\n0\n"],
    ["8\n9\r\n10", (input) => input.includes("\r"), "0\r\n"],
    ["3\n", () => false, "3\n"],
  ];
  for (const [input, fails, shrunk] of cases)
    assert.equal(await shrink(input, async (i) => fails(i)), shrunk, input);
});

test("the same seed gives the same cases, on any machine", () => {
  assert.deepEqual(randomCases(7, 5), randomCases(7, 5));
  assert.notDeepEqual(randomCases(7, 5), randomCases(8, 5));
  // Seed 1's sessions, pinned: a change to the draws changes every grader's cases.
  const digest = createHash("sha256")
    .update(
      randomCases(1, 20)
        .map((c) => c.input)
        .join("\0"),
    )
    .digest("hex");
  assert.equal(digest.slice(0, 16), "76a2bdf6e3385b65");
  const names = battery(1, 20).map((c) => c.name);
  assert.equal(new Set(names).size, names.length);
});
