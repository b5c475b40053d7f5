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
