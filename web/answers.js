// What the page says aloud of the program's answers, through a polite live region: the
// listing after an insertion and the retry text after a refused line, in words that read
// well aloud, every value taken from the program's own output. No DOM: Node tests it.
import {retry} from './drawing.js';

const wholeListing = 20;  // a longer listing is said around the new value only

// prompt: the line the program now waits on, as it wrote it; nodes: the newest drawing's
// nodes in ascending order, as parseDrawing gives them; newest: the index of the node the
// last insertion added, or -1. Empty when there is nothing new to say.
export function answer(prompt, nodes, newest) {
    if (prompt === retry) return retry.trim();
    if (newest < 0 || newest >= nodes.length) return '';
    const values = nodes.map((node) => node.value), value = values[newest];
    if (values.length <= wholeListing) return `Inserted ${value}: ${values.join(', ')}`;
    const around = values.slice(Math.max(0, newest - 2), newest + 3).join(', ');
    return `Inserted ${value}, value ${newest + 1} of ${values.length}, from ${values[0]} to ` +
           `${values.at(-1)}: … ${around} …`;
}
