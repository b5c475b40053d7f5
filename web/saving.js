// The page's downloads: Save output, Save input and Save picture. Save output runs the
// program again into parts that the browser keeps (program.js), up to a size every browser
// can be counted on to hold as one file; past it, or if the browser fails, it says so at
// once, with the command that writes the same bytes.
import { pictureFile } from "./picturefile.js";

const largestOutput = 1 << 30;
const command = "quillmere < quillmere-input.txt > quillmere-output.txt";

// Each file's address lives until the next download of that name: a big file may take the
// browser longer than any timer to copy out.
const downloaded = new Map();
function download(name, blob) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  if (downloaded.has(name)) URL.revokeObjectURL(downloaded.get(name));
  downloaded.set(name, link.href);
}

// The buttons, the status line (status.js), the session's program now, and the picture.
export function saving({ output, input, picture: pictureButton }, status, program, picture) {
  const instead = (why) => {
    status.say(
      "saving",
      `${why} Save input keeps what was typed, and “${command}” writes the same output.`,
    );
    input.focus();
  };
  output.addEventListener("click", async () => {
    const session = program(),
      size = session.written;
    if (size > largestOutput)
      return instead(
        `The output is ${size.toLocaleString("en")} bytes, more than this page saves (1 GiB).`,
      );
    output.disabled = true;
    if (size > 16 << 20)
      status.say(
        "save progress",
        `Saving the output: ${Math.round(size / 2 ** 20).toLocaleString("en")} MiB…`,
      );
    try {
      download("quillmere-output.txt", await session.savedOutput());
      status.clear("save progress");
    } catch (error) {
      instead(`The browser could not save the output (${error.message}).`);
    } finally {
      output.disabled = false;
    }
  });
  input.addEventListener("click", () => download("quillmere-input.txt", program().typed()));
  pictureButton.addEventListener("click", () =>
    download(
      "quillmere-tree.svg",
      new Blob([pictureFile(picture.shown())], { type: "image/svg+xml" }),
    ),
  );
}
