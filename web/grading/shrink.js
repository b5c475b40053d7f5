// Makes a failing input smaller while it fails the same way: whole lines dropped, first in
// halves and then one at a time, then each value made smaller, everywhere it occurs at once
// (so that duplicates stay duplicates). `fails(input)` resolves to whether it still fails
// that way; at most `tries` inputs are tried.

const number = /[-+]?\d+/g;

// The input's lines, each with its line end, the last perhaps without.
export const splitLines = (input) => input.match(/[^\n]*\n|[^\n]+$/g) ?? [];

// Smaller values for v, smallest first.
function smaller(value) {
  const magnitude = value.replace(/^[-+]/, "").replace(/^0+(?=\d)/, "");
  const negative = value.startsWith("-");
  if (magnitude.length > 9) return [];
  const n = Number(magnitude);
  const found = [];
  for (
    let candidate = 0;
    candidate < n && found.length < 10;
    candidate = candidate ? candidate * 2 : 1
  )
    found.push(candidate);
  for (const candidate of [Math.floor(n / 2), n - 1]) if (candidate < n) found.push(candidate);
  return [...new Set(found)].map((candidate) =>
    negative && candidate ? `-${candidate}` : `${candidate}`,
  );
}

export async function shrink(input, fails, tries = 400) {
  let lines = splitLines(input);
  let left = tries;
  const attempt = async (candidate) => left-- > 0 && (await fails(candidate.join("")));
  for (let chunk = Math.max(1, lines.length >> 1); chunk >= 1; chunk >>= 1) {
    for (let at = 0; at < lines.length && left > 0;) {
      const candidate = [...lines.slice(0, at), ...lines.slice(at + chunk)];
      if (candidate.length < lines.length && (await attempt(candidate))) lines = candidate;
      else at += chunk;
    }
  }
  // Tokens that read as one value are one value: +7 and 007 are 7.
  const valueOf = (token) => BigInt(token.replace(/^\+/, ""));
  const values = [
    ...new Set((lines.join("").match(number) ?? []).map((token) => `${valueOf(token)}`)),
  ];
  for (const value of values) {
    for (const replacement of smaller(value)) {
      const candidate = lines.map((line) =>
        line.replace(number, (token) => (`${valueOf(token)}` === value ? replacement : token)),
      );
      if (candidate.join("") === lines.join("")) continue;
      if (await attempt(candidate)) {
        lines = candidate;
        break;
      }
      if (left <= 0) break;
    }
  }
  return lines.join("");
}
