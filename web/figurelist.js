// The tree's figures beside the picture, for the step shown (figures.js makes them).
import { figuresInWords } from "./figures.js";

export function showFigures(list, figures) {
  list.replaceChildren(
    ...figuresInWords(figures).map(([term, value, meaning]) => {
      // each term with its value, so that a line breaks only between them
      const [pair, dt, dd] = ["div", "dt", "dd"].map((tag) => document.createElement(tag));
      dt.textContent = term;
      pair.title = meaning;
      dd.textContent = value;
      pair.append(dt, dd);
      return pair;
    }),
  );
}
