// The picture's zoom and pan by hand: Ctrl and the wheel, and a pinch, zoom around the
// pointer; + and - on the focused picture zoom around the newest node; a drag with the
// mouse pans, as the wheel and a finger already scroll it.
export function handGestures(frame, picture) {
  const at = (event) => {
    const box = frame.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  };
  frame.addEventListener(
    "wheel",
    (event) => {
      if (!event.ctrlKey) return; // the browser scrolls
      event.preventDefault();
      picture.zoom(Math.exp(-event.deltaY / 400), at(event));
    },
    { passive: false },
  );
  frame.addEventListener("keydown", (event) => {
    const factor = { "+": 1.25, "=": 1.25, "-": 0.8 }[event.key];
    if (factor === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    picture.zoom(factor);
  });
  // Pointers down on the frame: a mouse drags, two fingers pinch.
  const down = new Map();
  let spread = 0;
  const distance = () => {
    const [a, b] = [...down.values()];
    return Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY);
  };
  frame.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "mouse" && event.button !== 0) return;
    // A press on an empty place picks it: held by the frame, its click would not reach it.
    if (event.target.closest?.("#targets button")) return;
    down.set(event.pointerId, event);
    if (event.pointerType === "mouse") frame.setPointerCapture(event.pointerId);
    if (down.size === 2) spread = distance();
  });
  frame.addEventListener("pointermove", (event) => {
    const last = down.get(event.pointerId);
    if (!last) return;
    down.set(event.pointerId, event);
    if (event.pointerType === "mouse") {
      frame.scrollLeft -= event.clientX - last.clientX;
      frame.scrollTop -= event.clientY - last.clientY;
    } else if (down.size === 2) {
      const now = distance(),
        [a, b] = [...down.values()];
      if (spread > 0)
        picture.zoom(
          now / spread,
          at({ clientX: (a.clientX + b.clientX) / 2, clientY: (a.clientY + b.clientY) / 2 }),
        );
      spread = now;
    }
  });
  for (const type of ["pointerup", "pointercancel"])
    frame.addEventListener(type, (event) => {
      down.delete(event.pointerId);
      spread = 0;
    });
}
