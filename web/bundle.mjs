// Writes quillmere.html: the whole page in one file, the styles, the scripts and the module
// inlined, for opening straight from disk. Its Content-Security-Policy allows exactly the
// inlined script and style (by their hashes), the inlined icon and WebAssembly compilation.
// The page's modules become one script by esbuild, which reads their imports as the
// browser does, whatever their form.
//
//   node web/bundle.mjs PAGE_DIR ESBUILD
//
// PAGE_DIR holds index.html, its assets and quillmere.wasm.
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

const [dir, esbuild] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(dir, name), "utf8");
const hash = (text) => `'sha256-${crypto.createHash("sha256").update(text).digest("base64")}'`;

const script = execFileSync(
  esbuild,
  [path.join(dir, "page.js"), "--bundle", "--format=esm", "--charset=utf8", "--log-level=warning"],
  { encoding: "utf8" },
);
if (script.includes("</script"))
  throw new Error("the bundled script would end its own <script> element");
const style = read("quillmere.css");
const module = fs.readFileSync(path.join(dir, "quillmere.wasm")).toString("base64");
const icon = `data:image/svg+xml;base64,${fs.readFileSync(path.join(dir, "favicon.svg")).toString("base64")}`;
const policy =
  `default-src 'none'; script-src ${hash(script)} 'wasm-unsafe-eval'; ` +
  `style-src ${hash(style)}; img-src data:; base-uri 'none'; form-action 'none'`;

let page = read("index.html");
const replace = (pattern, text) => {
  if (!pattern.test(page)) throw new Error(`index.html has no ${pattern}`);
  page = page.replace(pattern, () => text);
};
replace(
  /<meta http-equiv="Content-Security-Policy" content="[^"]*">/,
  `<meta http-equiv="Content-Security-Policy" content="${policy}">`,
);
replace(/<link rel="stylesheet" href="quillmere.css">/, `<style>${style}</style>`);
replace(/href="favicon.svg"/, `href="${icon}"`);
replace(
  /<script type="module" src="page.js"><\/script>/,
  `<script id="module" type="application/wasm;base64">${module}</script>\n` +
    `<script type="module">${script}</script>`,
);
fs.writeFileSync(path.join(dir, "quillmere.html"), page);
