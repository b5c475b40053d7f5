// The dialogue's own texts, as the program writes them, for the page's modules that read
// its output.
export const header = "\nPrinting Tree (Vedaz) ****************\n";
export const prompt = "\nEnter an integer value: ";
export const retry = "That's not an integer - please try again: ";
