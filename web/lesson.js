// A lesson in a link: the page's #fragment read as what to type and what to ask. Its parts,
// joined by '&', each percent-encoded:
//   input=TEXT       typed a line at each prompt, as Share makes it
//   predict          Predict is on
//   values=A,B,C     values waiting to be placed, in order
//   seed=S&count=N&from=A&to=B[&repeat]   the same, made from a seed: N values of A..B,
//                    all different, or with one of them repeated
//   step=K or K.J    the step shown once the input is typed, and its comparison
// A fragment that is only input=TEXT is an older Share link, and reads as it always did. No
// DOM: Node tests it.

const mostValues = 1000; // a lesson of more is no lesson, and its link too long to share
const smallest = -(2 ** 31),
  largest = 2 ** 31 - 1;

const integer = (text) => (/^[+-]?\d{1,10}$/.test(text) ? Number(text) : NaN);
const inRange = (value) => value >= smallest && value <= largest;

// The same values from the same seed in every engine: 32-bit integer steps only.
function* random(seed) {
  let state = seed >>> 0;
  for (;;) {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    yield ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  }
}

// count values of from..to, each different; with `repeat`, one of them (not the first) is a
// copy of one before it, so that the class sees where an equal value goes.
export function exerciseValues({ seed, count, from, to, repeat }) {
  const draw = random(seed),
    size = to - from + 1,
    chosen = new Set(),
    values = [];
  const next = () => Math.floor(draw.next().value * size);
  while (values.length < count) {
    const value = from + next();
    if (chosen.has(value)) continue;
    chosen.add(value);
    values.push(value);
  }
  if (repeat && count >= 2) {
    const at = 1 + Math.floor(draw.next().value * (count - 1));
    values[at] = values[Math.floor(draw.next().value * at)];
  }
  return values;
}

// The fragment read: { input, predict, values, exercise, step } or { error } saying what is
// wrong; an empty fragment asks nothing.
export function readLesson(hash) {
  const lesson = { input: "", predict: false, values: [], exercise: null, step: null };
  if (hash === "" || hash === "#") return lesson;
  if (hash.startsWith("#input=") && !hash.includes("&")) {
    try {
      return { ...lesson, input: decodeURIComponent(hash.slice("#input=".length)) };
    } catch {
      return { error: "The link's input is not percent-encoded text: nothing was typed." };
    }
  }
  const parts = new Map();
  for (const part of hash.slice(1).split("&")) {
    const [key, ...rest] = part.split("=");
    let value;
    try {
      value = rest.length > 0 ? decodeURIComponent(rest.join("=")) : null;
    } catch {
      return { error: `The link's ${key} is not percent-encoded text: nothing was typed.` };
    }
    if (
      !["input", "predict", "values", "seed", "count", "from", "to", "repeat", "step"].includes(key)
    )
      return {
        error: `The link has a part this page does not know (${key.slice(0, 40)}): nothing was typed.`,
      };
    parts.set(key, value);
  }
  const wrong = (what) => ({ error: `The link's ${what}: nothing was typed.` });
  lesson.input = parts.get("input") ?? "";
  lesson.predict = parts.has("predict");
  if (parts.has("values")) {
    const values = (parts.get("values") ?? "").split(",").map(integer);
    if (values.length > mostValues) return wrong(`values are more than ${mostValues}`);
    if (!values.every(inRange))
      return wrong("values are not all whole numbers of 32 bits, split by commas");
    lesson.values = values;
  }
  const made = ["seed", "count", "from", "to", "repeat"].filter((key) => parts.has(key));
  if (made.length > 0) {
    if (parts.has("values")) return wrong("values come both listed and from a seed");
    const [seed, count, from, to] = ["seed", "count", "from", "to"].map((key) =>
      integer(parts.get(key) ?? ""),
    );
    if (!(seed >= 0 && seed <= 2 ** 32 - 1))
      return wrong("seed is not a whole number from 0 to 4294967295");
    if (!(count >= 1 && count <= mostValues))
      return wrong(`count is not a whole number from 1 to ${mostValues}`);
    if (!inRange(from) || !inRange(to))
      return wrong("range (from, to) is not two whole numbers of 32 bits");
    if (to - from + 1 < count)
      return wrong(`range ${from} to ${to} holds fewer than ${count} different values`);
    lesson.exercise = { seed, count, from, to, repeat: parts.has("repeat") };
    lesson.values = exerciseValues(lesson.exercise);
  }
  if (parts.has("step")) {
    const match = /^(\d{1,9})(?:\.(\d{1,9}))?$/.exec(parts.get("step") ?? "");
    if (!match) return wrong("step is not K or K.J, a step and its comparison");
    lesson.step = { step: Number(match[1]), sub: match[2] === undefined ? null : Number(match[2]) };
  }
  if (lesson.values.length > 0) lesson.predict = true; // values wait only to be placed
  return lesson;
}

// The fragment of a lesson, as readLesson reads it.
export function lessonLink({
  input = "",
  predict = false,
  values = [],
  exercise = null,
  step = null,
}) {
  const parts = [];
  if (input !== "") parts.push(`input=${encodeURIComponent(input)}`);
  if (predict) parts.push("predict");
  if (exercise) {
    const { seed, count, from, to, repeat } = exercise;
    parts.push(`seed=${seed}`, `count=${count}`, `from=${from}`, `to=${to}`);
    if (repeat) parts.push("repeat");
  } else if (values.length > 0) parts.push(`values=${values.join(",")}`);
  if (step) parts.push(`step=${step.step}${step.sub === null ? "" : `.${step.sub}`}`);
  return parts.length > 0 ? `#${parts.join("&")}` : "";
}
