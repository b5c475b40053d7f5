// The dialogue's own texts, as the program writes them, for the page's modules that read
// its output.
export const header = "\nPrinting Tree (Vedaz) ****************\n";
export const prompt = "\nEnter an integer value: ";
export const retry = "That's not an integer - please try again: ";

// Whether bytes hold the encoded text just before position at: how the output's writes are
// recognised by how they end.
export function endsWith(bytes, at, text) {
  if (at - text.length < 0) return false;
  for (let i = 0; i < text.length; i++) if (bytes[at - text.length + i] !== text[i]) return false;
  return true;
}

const headerLine = new TextEncoder().encode(header.slice(1)), // from the P
  asterisk = 42;

// Where the header's line starts in a write that ends at `at` with a drawing's header, or -1.
// The program writes the listing, its line end and the header in one write, and flushes
// there: so a header is found at the end of a write, never searched for, and most writes
// are told apart from it by their last byte but one.
export function headerStart(bytes, at) {
  return bytes[at - 2] === asterisk && endsWith(bytes, at, headerLine)
    ? at - headerLine.length
    : -1;
}
