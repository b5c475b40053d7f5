// The dialogue's fixed texts, as the tests expect them byte for byte, written once: the
// Python tests read them from here too (texts.py).
#pragma once

#include <string>

namespace texts {

inline const std::string opening =
    "Quillmere (Solution)\nEnter any positive number to insert it (then hit return) \n";
inline const std::string prompt = "\nEnter an integer value: ";
inline const std::string retry = "That's not an integer - please try again: ";
// The drawing's header without its line end, which flushes.
inline const std::string header = "\nPrinting Tree (Vedaz) ****************";
inline const std::string emptyListing = "Empty tree";
inline const std::string emptyDrawing = "\nPrinting Tree (Vedaz): Empty tree";

}  // namespace texts
