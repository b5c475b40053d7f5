// The cases a submission is checked on: every kind of input the dialogue meets, in order
// of size, so that the first case a program fails on is already a small one; then
// sessions drawn from a seed. Each case is { name, input } with input a string of bytes
// (every character below 256). The same seed gives the same cases on any machine: the
// draws are 32-bit integer arithmetic only.

const lines = (...values) => values.map((value) => `${value}\n`).join("");
const range = (from, to) =>
  Array.from({ length: Math.abs(to - from) + 1 }, (_, i) => (from <= to ? from + i : from - i));

// The deepest chain the battery builds. Every insertion draws the whole chain again, so a
// chain of n nodes writes about 10n³/6 bytes: 300 nodes make 45 MB.
export const chainLength = 300;

export const fixedCases = [
  ["empty input", ""],
  ["one value", lines(50)],
  ["the README's session", "50\nabc\n70\n"],
  ["blank lines, blanks and tabs before a value", "\n\n   \t 42\n\n"],
  ["a value without a line end", "5\n6"],
  ["letters without a line end", "abc"],
  ["a lone minus sign", "-\n5\n"],
  ["a sign, a blank and a value", "- 5\n6\n"],
  ["a sign before a value", "+7\n-0\n007\n"],
  ["a decimal point", "3.7\n"],
  ["letters after a value", "12abc\n"],
  ["a hexadecimal prefix", "0x1F\n"],
  ["letters, then a value on the same line", "abc 5\n7\n"],
  ["a value, letters, a value", "10 abc 20\n30\n"],
  ["several values on a line", "1 2 3\n"],
  ["Windows line ends", "50\r\n30\r\n70\r\n"],
  ["zero and negative values", lines(0, -5, 3)],
  ["the 32-bit limits", lines(-2147483648, 2147483647)],
  ["one past the 32-bit limits", lines(2147483648, -2147483649, 5)],
  ["beyond 64 bits", lines("99999999999999999999", "-99999999999999999999", 1)],
  ["a duplicate of the root", lines(5, 5)],
  ["a run of equal values", lines(7, 7, 7, 7)],
  ["the drawing's worked example", lines(50, 30, 70, 20, 40, 60, 80, 50)],
  ["duplicates throughout", lines(50, 30, 70, 50, 30, 70, 30, 50)],
  ["every mark", lines(50, 30, 70, 20, 80, 40, 10, 90, 60, 55)],
  ["an ascending chain", lines(...range(1, 40))],
  ["a descending chain", lines(...range(40, 1))],
  ["an ascending chain as deep as the limits allow", lines(...range(1, chainLength))],
  ["a descending chain as deep as the limits allow", lines(...range(chainLength, 1))],
].map(([name, input]) => ({ name, input }));

// A small fast generator (mulberry32): a 32-bit state, the same numbers everywhere.
export function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (t ^ (t >>> 14)) >>> 0;
  };
  return { next, below: (n) => next() % n };
}

const junk = ["abc", "x", "3.7", "12abc", "0x1F", "-", "+", "- 4", "2147483648", "", "  "];

// One line of a random session: mostly one value, sometimes several, junk or a blank line.
function randomLine(random, values) {
  const value = () =>
    values.length > 0 && random.below(4) === 0
      ? values[random.below(values.length)] // a duplicate of a value inserted before
      : random.below(200) - 50;
  const kind = random.below(10);
  let line;
  if (kind < 6) line = `${value()}`;
  else if (kind < 8) line = Array.from({ length: 2 + random.below(3) }, value).join(" ");
  else line = junk[random.below(junk.length)];
  for (const taken of line.match(/-?\d+/g) ?? []) values.push(Number(taken));
  return line + (random.below(20) === 0 ? "\r\n" : "\n");
}

export function randomCases(seed, count) {
  const random = generator(seed);
  const cases = [];
  for (let i = 1; i <= count; i++) {
    const values = [];
    let input = "";
    const length = 1 + random.below(24);
    for (let j = 0; j < length; j++) input += randomLine(random, values);
    cases.push({ name: `random session ${i} of seed ${seed}`, input });
  }
  return cases;
}

export const battery = (seed, count) => [...fixedCases, ...randomCases(seed, count)];
