// The picture's text alternative: a table of every node, in ascending order as the listing
// has them, with its level and its children, for a screen reader and the keyboard. Filled
// only while it is open: a tree may have thousands of nodes.
import { children } from "./tree.js";

export class TreeTable {
  constructor(details, body) {
    this.details = details;
    this.body = body;
    this.nodes = [];
    this.shown = null; // the nodes the rows show
    details.addEventListener("toggle", () => this.fill());
  }

  // nodes as parseDrawing gives them.
  show(nodes) {
    this.nodes = nodes;
    this.fill();
  }

  fill() {
    if (!this.details.open || this.shown === this.nodes) return;
    const nodes = (this.shown = this.nodes);
    const sides = children(nodes);
    const cell = (tag, text) => {
      const element = document.createElement(tag);
      element.textContent = text;
      return element;
    };
    this.body.replaceChildren(
      ...nodes.map((node, i) => {
        const row = document.createElement("tr");
        const value = cell("th", node.value);
        value.scope = "row";
        row.append(
          value,
          cell("td", node.depth),
          cell("td", sides[i].left),
          cell("td", sides[i].right),
        );
        return row;
      }),
    );
  }
}
