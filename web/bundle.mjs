// Writes quillmere.html: the whole page in one file, the styles, the scripts and the module
// inlined, for opening straight from disk. Its Content-Security-Policy allows exactly the
// inlined script and style (by their hashes), the inlined icon and WebAssembly compilation.
//
//   node web/bundle.mjs PAGE_DIR     PAGE_DIR holds index.html, its assets and quillmere.wasm
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const read = (name) => fs.readFileSync(path.join(dir, name), 'utf8');
const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`;

// The modules in the order they need each other, as one script: their imports are the
// names the earlier ones declare.
const script = ['wasi.js', 'drawing.js', 'page.js']
    .map((name) => read(name).replace(/^import .*;\n/gm, '').replace(/^export /gm, ''))
    .join('\n');
const style = read('quillmere.css');
const module = fs.readFileSync(path.join(dir, 'quillmere.wasm')).toString('base64');
const icon = `data:image/svg+xml;base64,${fs.readFileSync(path.join(dir, 'favicon.svg')).toString('base64')}`;
const policy = `default-src 'none'; script-src ${hash(script)} 'wasm-unsafe-eval'; ` +
               `style-src ${hash(style)}; img-src data:; base-uri 'none'; form-action 'none'`;

let page = read('index.html');
const replace = (pattern, text) => {
    if (!pattern.test(page)) throw new Error(`index.html has no ${pattern}`);
    page = page.replace(pattern, () => text);
};
replace(/<meta http-equiv="Content-Security-Policy" content="[^"]*">/,
        `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
replace(/<link rel="stylesheet" href="quillmere.css">/, `<style>${style}</style>`);
replace(/href="favicon.svg"/, `href="${icon}"`);
replace(/<script type="module" src="page.js"><\/script>/,
        `<script id="module" type="application/wasm;base64">${module}</script>\n` +
        `<script type="module">${script}</script>`);
fs.writeFileSync(path.join(dir, 'quillmere.html'), page);
