// What the page says in words of the program's answers: the listing after an insertion and
// the way the new value went down, and the retry text after a refused line, for the live
// region; and the picture's caption. Every value is taken from the program's own output. No
// DOM: Node tests it.
import { retry } from "./texts.js";
import { wayDown } from "./tree.js";

const wholeListing = 20; // a longer listing is said around the new value only
const endSteps = 3; // a longer way down is said by this many steps at each end

// The way down in words, each comparison as the program makes it: equal values go left.
export function wayInWords(nodes, newest) {
  if (newest < 0) return "";
  const way = wayDown(nodes, newest),
    value = nodes[newest].value;
  if (way.length === 0) return `${value} is the root`;
  const steps = way.map((at, i) => {
    const next = nodes[i + 1 < way.length ? way[i + 1] : newest];
    return next.side === "/"
      ? `${value} > ${nodes[at].value}: right`
      : `${value} ≤ ${nodes[at].value}: left`;
  });
  const parent = nodes[way.at(-1)];
  // A long way is said by its first and last few steps: a caption and a sentence aloud.
  const said =
    steps.length <= 2 * endSteps + 2
      ? steps
      : [
          ...steps.slice(0, endSteps),
          `… ${steps.length - 2 * endSteps} more …`,
          ...steps.slice(-endSteps),
        ];
  return `${said.join("; ")}; placed ${nodes[newest].side === "/" ? "right" : "left"} of ${parent.value}`;
}

// prompt: the line the program now waits on, as it wrote it; nodes: the newest drawing's
// nodes in ascending order, as parseDrawing gives them; newest: the index of the node the
// last insertion added, or -1. Empty when there is nothing new to say.
export function answer(prompt, nodes, newest) {
  if (prompt === retry) return retry.trim();
  if (newest < 0 || newest >= nodes.length) return "";
  const values = nodes.map((node) => node.value),
    value = values[newest],
    way = wayInWords(nodes, newest);
  if (values.length <= wholeListing) return `Inserted ${value}: ${values.join(", ")}. ${way}.`;
  const around = values.slice(Math.max(0, newest - 2), newest + 3).join(", ");
  return (
    `Inserted ${value}, value ${newest + 1} of ${values.length}, from ${values[0]} to ` +
    `${values.at(-1)}: … ${around} …. ${way}.`
  );
}

// The picture's caption: the step if given ([k, n]), the tree's size, and the newest node's
// way down, if one is marked.
export function pictureInWords(nodes, newest, levels, step = null) {
  return (
    (step ? `After insertion ${step[0]} of ${step[1]}: ` : "") +
    `${nodes.length} node${nodes.length === 1 ? "" : "s"}, ${levels} level${levels === 1 ? "" : "s"}` +
    (newest >= 0
      ? `; the newest, ${nodes[newest].value}, is marked: ${wayInWords(nodes, newest)}.`
      : ".")
  );
}

// The caption while a comparison is shown: the step ([k, n]), which comparison of how many
// (walk, as session.js gives it), and its words.
export function walkInWords(step, { sub, of, value, words }) {
  return `Insertion ${step[0]} of ${step[1]}, ${value}: comparison ${sub + 1} of ${of}: ${words}.`;
}
