// The page: a terminal in cooked mode around the WebAssembly program, and a picture of the
// tree read back from the program's own drawings.
//
// The program runs on this thread and gives it back at every read: a read waits when no
// line has been typed, and when lines are queued (a paste) it still waits a moment each
// few milliseconds, so that typing, scrolling and painting go on during a long run. As a
// terminal does, each read gets at most one line. Output is kept as bytes for Save output
// and painted once a frame; the transcript keeps the most recent lines only.
import {lastDrawings, newestNode, parseDrawing} from './drawing.js';
import {run} from './wasi.js';

const keptLines = 10000;
const blockLines = 250;            // a block of the transcript holds at most this many lines
const blockCharacters = 1 << 16;   // or this many characters, so that few are laid out at once
const sliceMilliseconds = 8;       // the longest the program runs before giving the page a turn
const pictureMilliseconds = 100;   // the picture is redrawn at most this often, and a big one
const pictureShare = 0.1;          // takes at most this share of the time
const stageBytes = 1 << 20;        // output bytes gathered before they go into a Blob

const $ = (id) => document.getElementById(id);
const screen = $('screen'), transcript = $('transcript'), line = $('line'), picture = $('picture');
const encoder = new TextEncoder();

let modulePromise = null;
function loadModule() {
    const inlined = $('module');
    modulePromise ??= inlined
        ? WebAssembly.compile(Uint8Array.from(atob(inlined.textContent.trim()), (c) => c.charCodeAt(0)))
        : fetch('quillmere.wasm').then((response) => {
              if (!response.ok) throw new Error(`quillmere.wasm: ${response.status} ${response.statusText}`);
              return response.arrayBuffer();
          }).then((bytes) => WebAssembly.compile(bytes));
    return modulePromise;
}

// What the terminal shows: complete lines in blocks (so that adding lines lays out only the
// new block), then the line still being written, after which the text field sits.
class Transcript {
    constructor() {
        this.clear();
    }

    clear() {
        transcript.replaceChildren();
        this.blocks = [];  // {node, lines}
        this.lines = 0;
        this.dropped = 0;
        this.partial = document.createElement('div');
        this.partial.className = 'partial';
        transcript.append(this.partial);
        this.pending = '';
        this.dropAll = false;
        this.showDropped();
    }

    add(text) {
        this.pending += text;
        if (this.pending.length > 8 * stageBytes) this.compact();
    }

    // Drops now what could never be shown: all but the most recent lines of what waits.
    compact() {
        this.pending = this.partial.textContent + this.pending;
        this.partial.textContent = '';
        let at = this.pending.length;
        for (let n = 0; n <= keptLines && at > 0; n++) at = this.pending.lastIndexOf('\n', at - 1);
        if (at <= 0) return;
        this.dropped += countLines(this.pending, 0, at + 1);
        this.pending = this.pending.slice(at + 1);
        this.dropAll = true;
    }

    render() {
        if (!this.pending && !this.dropAll) return;
        const text = this.partial.textContent + this.pending;
        this.pending = '';
        const lastBreak = text.lastIndexOf('\n');
        if (this.dropAll) {
            for (const block of this.blocks) block.node.remove();
            this.dropped += this.lines;
            this.blocks = [];
            this.lines = 0;
            this.dropAll = false;
        }
        if (lastBreak >= 0) {
            let from = 0, lines = countLines(text, 0, lastBreak + 1);
            if (lines > keptLines) {
                for (let skip = lines - keptLines; skip > 0; skip--) from = text.indexOf('\n', from) + 1;
                this.dropped += lines - keptLines;
                lines = keptLines;
            }
            // Small blocks: the browser lays out only those in view.
            while (from <= lastBreak) {
                let to = from, count = 0, widest = 0;
                for (; count < blockLines && to - from < blockCharacters && to <= lastBreak; count++) {
                    const end = text.indexOf('\n', to);
                    widest = Math.max(widest, end - to);
                    to = end + 1;
                }
                const node = document.createElement('div');
                node.textContent = text.slice(from, to);
                node.style.containIntrinsicSize = `auto ${widest}ch auto ${count * 1.25}em`;
                this.partial.before(node);
                this.blocks.push({node, lines: count});
                this.lines += count;
                from = to;
            }
            this.trim();
        }
        this.partial.textContent = text.slice(lastBreak + 1);
        this.showDropped();
    }

    trim() {
        while (this.lines > keptLines) {
            const first = this.blocks[0];
            const excess = this.lines - keptLines;
            if (first.lines <= excess) {
                first.node.remove();
                this.blocks.shift();
                this.lines -= first.lines;
                this.dropped += first.lines;
            } else {
                const text = first.node.textContent;
                let cut = 0;
                for (let n = 0; n < excess; n++) cut = text.indexOf('\n', cut) + 1;
                first.node.textContent = text.slice(cut);
                first.lines -= excess;
                this.lines -= excess;
                this.dropped += excess;
            }
        }
    }

    showDropped() {
        const notice = $('dropped');
        notice.hidden = this.dropped === 0;
        notice.textContent = `${this.dropped.toLocaleString('en')} earlier lines are no longer shown; ` +
                             'Save output still has every byte.';
    }
}

function countLines(text, from, to) {
    let n = 0;
    for (let at = text.indexOf('\n', from); at >= 0 && at < to; at = text.indexOf('\n', at + 1)) n++;
    return n;
}

// One run of the program, from its banner to its end.
class Session {
    constructor(view) {
        this.view = view;
        this.alive = true;
        this.queue = [];          // lines typed and not yet read; null is the end of input
        this.typed = [];          // every byte sent, for Save input
        this.waiter = null;       // resolves the read that waits
        this.sliceStart = performance.now();
        this.stage = new Uint8Array(stageBytes);
        this.staged = 0;          // bytes in the stage
        this.decoded = 0;         // of those, the ones already given to the transcript
        this.undecoded = [];      // bytes from earlier stages not yet given to it
        this.saved = [];          // Blobs of the output so far
        this.decoder = new TextDecoder();
        this.output = '';         // standard output not yet searched for a drawing
        this.tree = [];
        this.newest = -1;
        this.pictureDue = false;   // a newer drawing than the picture shows has been read
        const channel = new MessageChannel();
        channel.port1.onmessage = () => this.wake();
        this.yieldToPage = () => channel.port2.postMessage(null);
    }

    start(module) {
        const host = {
            read: () => this.read(),
            write: (fd, bytes, offset, length) => this.write(fd, bytes, offset, length),
        };
        return run(module, host);
    }

    read() {
        if (this.queue.length > 0 && performance.now() - this.sliceStart < sliceMilliseconds)
            return this.take();
        return new Promise((resolve) => {
            this.waiter = resolve;
            if (this.queue.length > 0) this.yieldToPage();
            else this.view.waiting();
        });
    }

    take() {
        const next = this.queue.shift();
        return next === null ? new Uint8Array(0) : next;
    }

    wake() {
        if (!this.alive || !this.waiter || this.queue.length === 0) return;
        const resolve = this.waiter;
        this.waiter = null;
        this.sliceStart = performance.now();
        this.view.running();
        resolve(this.take());
    }

    send(text) {
        if (!this.alive) return;
        this.decode();
        this.view.transcript.add(text);
        const bytes = encoder.encode(text);
        this.typed.push(bytes);
        this.queue.push(bytes);
        this.view.schedule();
        this.wake();
    }

    endInput() {
        if (!this.alive) return;
        this.queue.push(null);
        this.wake();
    }

    stop() {
        this.alive = false;  // the read it waits in is never answered
        this.waiter = null;
    }

    write(fd, bytes, offset, length) {
        if (!this.alive) return length;
        if (fd === 2) {
            // A terminal shows standard error too; Save output keeps standard output only.
            this.decode();
            this.view.transcript.add(new TextDecoder().decode(bytes.subarray(offset, offset + length)));
        } else {
            for (let done = 0; done < length;) {
                if (this.staged === stageBytes) this.bank();
                const part = Math.min(length - done, stageBytes - this.staged);
                if (part < 256) {  // most writes are one short line: copy without a view
                    for (let i = 0; i < part; i++) this.stage[this.staged + i] = bytes[offset + done + i];
                } else {
                    this.stage.set(bytes.subarray(offset + done, offset + done + part), this.staged);
                }
                this.staged += part;
                done += part;
            }
        }
        this.view.schedule();
        return length;
    }

    // Hands the staged bytes not yet shown to the transcript and the picture's reader.
    decode() {
        for (const bytes of this.undecoded) this.shown(this.decoder.decode(bytes, {stream: true}));
        this.undecoded = [];
        if (this.decoded === this.staged) return;
        this.shown(this.decoder.decode(this.stage.subarray(this.decoded, this.staged), {stream: true}));
        this.decoded = this.staged;
    }

    shown(text) {
        this.view.transcript.add(text);
        this.output += text;
        if (this.output.length > 4 * stageBytes) this.readDrawings();
    }

    // Moves the full stage into a Blob, which the browser may keep outside the page's memory;
    // what is not yet shown waits, as bytes, for the next frame.
    bank() {
        if (this.decoded < this.staged) this.undecoded.push(this.stage.slice(this.decoded, this.staged));
        this.saved.push(new Blob([this.stage.subarray(0, this.staged)]));
        this.staged = this.decoded = 0;
        if (this.undecoded.length >= 4) this.decode();  // frames are not keeping up: catch up now
    }

    savedOutput() {
        return new Blob([...this.saved, this.stage.slice(0, this.staged)]);
    }

    readDrawings() {
        const found = lastDrawings(this.output);
        if (found.last !== null) {
            const before = found.before !== null ? parseDrawing(found.before) : this.tree;
            this.tree = parseDrawing(found.last);
            this.newest = newestNode(before, this.tree);
            this.pictureDue = true;
        }
        this.output = this.output.slice(found.consumed);
    }
}

// The picture: root at the top, each node at its place in ascending order across and its
// depth down, an edge to each child, the newest node marked. The edges are one path and the
// boxes another. The values, one <text> each, go in a few hundred a frame, nearest the
// newest first: laying out thousands at once would hold the keyboard up.
const textsPerFrame = 400;
let pictureWork = null;

function drawPicture(nodes, newest) {
    const longest = nodes.reduce((widest, node) => Math.max(widest, node.value.length), 2);
    const boxWidth = longest * 8 + 12, across = boxWidth + 8, down = 48, margin = 12;
    const x = (i) => margin + i * across + boxWidth / 2;
    const y = (depth) => margin + depth * down + 12;
    const depth = nodes.reduce((deepest, node) => Math.max(deepest, node.depth), 0);
    const width = margin * 2 + Math.max(nodes.length, 1) * across, height = margin * 2 + (depth + 1) * down;
    const box = (i) => `M${x(i) - boxWidth / 2 + 12} ${y(nodes[i].depth) - 12}h${boxWidth - 24}` +
                       `a12 12 0 0 1 0 24h${24 - boxWidth}a12 12 0 0 1 0-24z`;
    const edges = [], boxes = [];
    nodes.forEach((node, i) => {
        if (node.parent >= 0) edges.push(`M${x(node.parent)} ${y(node.depth - 1)}L${x(i)} ${y(node.depth)}`);
        if (i !== newest) boxes.push(box(i));
    });
    picture.setAttribute('width', width);
    picture.setAttribute('height', height);
    picture.setAttribute('viewBox', `0 0 ${width} ${height}`);
    picture.innerHTML = `<path class="edges" d="${edges.join('')}"/><path class="boxes" d="${boxes.join('')}"/>` +
                        (newest >= 0 ? `<path class="newest" d="${box(newest)}"/>` : '') + '<g class="nodes"></g>';
    $('picture-caption').textContent = nodes.length === 0 ? 'The tree is empty.'
        : `${nodes.length} node${nodes.length === 1 ? '' : 's'}, ${depth + 1} level${depth === 0 ? '' : 's'}` +
          (newest >= 0 ? `; the newest, ${nodes[newest].value}, is marked.` : '.');
    const focus = Math.max(newest, 0);
    if (newest >= 0) {
        const frame = $('picture-frame');
        frame.scrollLeft = x(newest) - frame.clientWidth / 2;
        frame.scrollTop = y(nodes[newest].depth) - frame.clientHeight / 2;
    }
    const work = (pictureWork = {nodes, x, y, focus, step: 0, placed: 0, cost: 0,
                                   group: picture.lastChild});
    addTexts(work);
}

// The next few hundred values, outward from the focus: focus, one after, one before, ...
function addTexts(work) {
    if (work !== pictureWork) return;  // a newer picture has replaced this one
    const started = performance.now();
    const {nodes, x, y, focus} = work;
    let html = '';
    for (let added = 0; added < textsPerFrame && work.placed < nodes.length; work.step++) {
        const step = work.step, i = focus + (step % 2 ? (step + 1) / 2 : -step / 2);
        if (i < 0 || i >= nodes.length) continue;
        html += `<text x="${x(i)}" y="${y(nodes[i].depth)}">${nodes[i].value}</text>`;
        added++;
        work.placed++;
    }
    work.group.insertAdjacentHTML('beforeend', html);
    work.cost += performance.now() - started;
    if (work.placed < nodes.length) requestAnimationFrame(() => addTexts(work));
}

const view = {
    session: null,
    transcript: new Transcript(),
    frameAsked: false,
    pictureAsked: false,
    lastPicture: 0,
    pictureCost: 0,

    schedule() {
        if (this.frameAsked) return;
        this.frameAsked = true;
        requestAnimationFrame(() => this.paint());
    },

    paint() {
        this.frameAsked = false;
        const session = this.session;
        const following = screen.scrollTop + screen.clientHeight >= screen.scrollHeight - 4;
        session.decode();
        this.transcript.render();
        placeLine();
        if (following) {
            screen.scrollTop = screen.scrollHeight;
            screen.scrollLeft = 0;
        }
        // The picture comes in a task of its own, so that a key pressed meanwhile waits
        // for one of the two only.
        const interval = Math.max(pictureMilliseconds, this.pictureCost / pictureShare);
        if (performance.now() - this.lastPicture >= interval || this.quiet()) {
            if (!this.pictureAsked) pictureChannel.port2.postMessage(null);
            this.pictureAsked = true;
        } else {
            this.schedule();  // the picture is due later
        }
    },

    paintPicture() {
        this.pictureAsked = false;
        const session = this.session;
        session.readDrawings();
        // What the last picture cost, all its frames counted, sets when the next may come.
        this.pictureCost = pictureWork ? pictureWork.cost : 0;
        if (session.pictureDue) {
            const started = performance.now();
            drawPicture(session.tree, session.newest);
            pictureWork.cost += performance.now() - started;
            session.pictureDue = false;
        }
        this.lastPicture = performance.now();
        if (this.quiet()) document.body.dataset.state = session.alive ? 'waiting' : 'ended';
    },

    // Nothing left to do until the user types.
    quiet() {
        const session = this.session;
        return !session.alive || (session.waiter !== null && session.queue.length === 0);
    },

    waiting() {
        this.schedule();
    },

    running() {
        document.body.dataset.state = 'running';
    },

    async start() {
        this.session?.stop();
        this.transcript.clear();
        drawPicture([], -1);
        const session = (this.session = new Session(this));
        document.body.dataset.state = 'running';
        showEnded(null);
        line.value = '';
        line.focus();
        let status;
        try {
            status = await session.start(await loadModule());
        } catch (error) {
            if (this.session === session) this.end(`The program could not run: ${error.message}`);
            throw error;
        }
        if (this.session === session && session.alive)
            this.end(`The session has ended: the input ended, and the program exited with status ${status}.`);
    },

    end(reason) {
        this.session.stop();
        showEnded(reason);
        this.schedule();
    },
};

const pictureChannel = new MessageChannel();
pictureChannel.port1.onmessage = () => view.paintPicture();

// The text field sits where the terminal's cursor would: just after the last line's text.
function placeLine() {
    const partial = view.transcript.partial;
    line.style.top = `${partial.offsetTop}px`;
    line.style.left = `${partial.offsetLeft}px`;
    line.style.marginLeft = `${partial.textContent.length}ch`;
}

function showEnded(reason) {
    const ended = reason !== null;
    $('status').textContent = ended ? reason : '';
    line.disabled = ended;
    line.hidden = ended;
    for (const id of ['end-input', 'stop']) $(id).disabled = ended;
    $('start-again').hidden = !ended;
    if (ended) $('start-again').focus();
}

// Sends every complete line of text; what follows the last line end stays in the field.
function enter(text) {
    const lines = text.replace(/\r\n?/g, '\n').split('\n');
    line.value = lines.pop();
    for (const complete of lines) view.session.send(complete + '\n');
}

line.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
        event.preventDefault();
        enter(line.value + '\n');
    } else if (event.ctrlKey && !event.altKey && !event.metaKey && event.key === 'd') {
        // As at a terminal: on an empty line the end of input, otherwise the line so far.
        event.preventDefault();
        if (line.value === '') {
            view.session.endInput();
        } else {
            view.session.send(line.value);
            line.value = '';
        }
    } else if (event.ctrlKey && !event.altKey && !event.metaKey && event.key === 'c' &&
               line.selectionStart === line.selectionEnd && window.getSelection().isCollapsed) {
        event.preventDefault();
        stop();
    }
});

line.addEventListener('paste', (event) => {
    event.preventDefault();
    const pasted = event.clipboardData.getData('text/plain');
    const before = line.value.slice(0, line.selectionStart), after = line.value.slice(line.selectionEnd);
    enter(before + pasted + after);
});

function stop() {
    view.end('The session has ended: the program was stopped.');
}

screen.addEventListener('click', () => {
    if (!line.disabled && window.getSelection().isCollapsed) line.focus();
});
$('end-input').addEventListener('click', () => {
    view.session.endInput();
    line.focus();
});
$('stop').addEventListener('click', stop);
$('start-again').addEventListener('click', () => view.start());

function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
$('save-output').addEventListener('click', () => download('quillmere-output.txt', view.session.savedOutput()));
$('save-input').addEventListener('click', () => download('quillmere-input.txt', new Blob(view.session.typed)));

view.start();
