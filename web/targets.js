// The empty places of the tree as buttons over the picture, while a value waits for the
// student to pick where it goes: each named by where it hangs ("here: right of 40"), reached
// by Tab and Enter as well as by a click or a touch. They lie in a layer the size of the
// picture, placed in the picture's own units: when it is zoomed, they move with it.
export class Targets {
  // The layer over the picture, and pick(k) for the kth place picked.
  constructor(layer, pick) {
    this.layer = layer;
    layer.addEventListener("click", (event) => {
      const target = event.target.closest("button");
      if (target) pick(Number(target.dataset.place));
    });
    // The arrow keys go from place to place, in ascending order; Enter and Space pick one at
    // once, as they are pressed (not as the button's own click on key up in some engines).
    layer.addEventListener("keydown", (event) => {
      const buttons = [...layer.children],
        at = buttons.indexOf(document.activeElement);
      if (at < 0 || event.ctrlKey || event.altKey || event.metaKey) return;
      const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        pick(Number(buttons[at].dataset.place));
      } else if (step) {
        event.preventDefault();
        buttons[Math.min(Math.max(0, at + step), buttons.length - 1)].focus();
      }
    });
    this.count = 0;
  }

  // places: [{ place, name, x, y }] in the picture's units; `box`: a node's width there.
  show(places, box) {
    this.layer.style.setProperty("--box", box);
    this.layer.replaceChildren(
      ...places.map(({ place, name, x, y }) => {
        const button = document.createElement("button");
        button.type = "button";
        button.className = "target";
        button.dataset.place = place;
        button.setAttribute("aria-label", name);
        button.title = name;
        button.style.setProperty("--x", x);
        button.style.setProperty("--y", y);
        return button;
      }),
    );
    this.count = places.length;
    this.layer.hidden = this.count === 0;
  }

  clear() {
    if (this.count > 0) this.show([], 0);
  }

  // The picture is drawn at `scale`, `width` by `height` pixels.
  scaled(scale, width, height) {
    Object.assign(this.layer.style, { width: `${width}px`, height: `${height}px` });
    this.layer.style.setProperty("--scale", scale);
  }

  // The first place, for the keyboard.
  focus() {
    this.layer.querySelector("button")?.focus();
  }
}
