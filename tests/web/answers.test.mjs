// What the page says aloud once the program waits: its answer in words, from its own output.
import assert from 'node:assert/strict';
import test from 'node:test';

import {answer} from '../../web/answers.js';
import {parseDrawing} from '../../web/drawing.js';

const prompt = 'Enter an integer value: ', retry = "That's not an integer - please try again: ";
const chain = (count) => {  // count values ascending, each the right child of the one before
    let drawing = '';
    for (let depth = count - 1; depth >= 0; depth--)
        drawing += '\n' + (depth === 0 ? '<' : ' '.repeat(10 * depth - 1) + '/') + (depth + 1) + (depth === count - 1 ? ':' : '.') + '\n';
    return parseDrawing(drawing);
};

test('an insertion is said with the new listing; a refusal with its retry text', () => {
    const tree = parseDrawing('\n         /70:\n\n<50<\n\n         \\30:\n');
    const cases = [
        [prompt, tree, 0, 'Inserted 30: 30, 50, 70'],
        [prompt, tree, 2, 'Inserted 70: 30, 50, 70'],
        [retry, tree, 0, "That's not an integer - please try again:"],
        [prompt, [], -1, ''],  // nothing inserted yet
        [prompt, chain(20), 19, `Inserted 20: ${chain(20).map((node) => node.value).join(', ')}`],
    ];
    for (const [waitingOn, nodes, newest, said] of cases) assert.equal(answer(waitingOn, nodes, newest), said);
});

test('a long listing is said around the new value, with its size and range', () => {
    assert.equal(answer(prompt, chain(600), 299), 'Inserted 300, value 300 of 600, from 1 to 600: … 298, 299, 300, 301, 302 …');
    assert.equal(answer(prompt, chain(600), 0), 'Inserted 1, value 1 of 600, from 1 to 600: … 1, 2, 3 …');
});
