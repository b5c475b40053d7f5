// The program's WebAssembly module: inlined in quillmere.html, otherwise fetched beside the
// page. One that could not be had is asked for again the next time.
let modulePromise = null;

export function loadModule() {
  const inlined = document.getElementById("module");
  modulePromise ??= inlined
    ? WebAssembly.compile(Uint8Array.from(atob(inlined.textContent.trim()), (c) => c.charCodeAt(0)))
    : fetch("quillmere.wasm")
        .then((response) => {
          if (!response.ok)
            throw new Error(`quillmere.wasm: ${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
  modulePromise.catch(() => (modulePromise = null));
  return modulePromise;
}
