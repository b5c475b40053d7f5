// Quillmere: sorted insertion into a binary search tree, shown after every step.
//
// Reads integers, inserts each into an unbalanced search tree (equal values go left), then
// lists the values in ascending order and draws the tree on its side: root at the left,
// larger values above. `printf '50\n30\n' | ./quillmere` ends with this drawing:
//
//   <50`
//
//            \30:
//
//   build:  g++ -std=c++17 -O2 -o quillmere main.cpp        run:  ./quillmere

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <locale>
#include <string>
#include <vector>

// ---- Search tree -----------------------------------------------------------

class Node {
public:
    int value;
    Node* left;   // values less than or equal to value
    Node* right;  // values strictly greater than value

    Node(int i) : value(i), left(nullptr), right(nullptr) {}
};

class BinaryTree {
private:
    Node* head;       // null while the tree is empty
    int currentSize;  // nodes inserted so far, stopping at the largest int

public:
    BinaryTree() : head(nullptr), currentSize(0) {}

    // The root, or null for an empty tree.
    Node* getHead() { return head; }

    // Hangs a new leaf holding i below start (null: the root); equal values go left.
    void insert(int i, Node* start) {
        if (start == nullptr) start = head;
        if (start == nullptr) {
            head = new Node(i);
            countInsertion();
            return;
        }
        for (;;) {
            Node*& next = (start->value >= i) ? start->left : start->right;
            if (next == nullptr) {
                next = new Node(i);
                countInsertion();
                return;
            }
            start = next;
        }
    }

    // Writes the values below start (null: the root) in ascending order, each followed by ", ".
    void printTree(Node* start) {
        if (start == nullptr) start = head;
        if (start == nullptr) {
            std::cout << "Empty tree" << std::endl;
            return;
        }
        // In order: left, node, right. The stack holds the nodes whose left subtree is
        // being listed; each one's value comes when that subtree is done.
        unlisted.clear();
        listing.clear();
        for (Node* node = start; node != nullptr || !unlisted.empty();) {
            if (node != nullptr) {
                unlisted.push_back(node);
                node = node->left;
                continue;
            }
            node = unlisted.back();
            unlisted.pop_back();
            appendValue(listing, node->value, ", ");
            node = node->right;
        }
        write(listing);
    }

    // Draws the subtree below start (null: the root) on its side, one node per line:
    // right subtree above, left below, each level count columns further in.
    void printTreeVedaz(int count, int space, char prefix, Node* start) {
        if (start == nullptr) start = head;
        if (start == nullptr) {
            std::cout << "\nPrinting Tree (Vedaz): Empty tree" << std::endl;
            return;
        }
        // Reverse in order: right, node, left. Each frame on the stack is one call of the
        // drawing whose right subtree is being drawn; its own line comes when that is done.
        undrawn.clear();
        line.clear();
        pushRightSpine(count, {start, space, prefix});
        while (!undrawn.empty()) {
            Frame frame = undrawn.back();
            undrawn.pop_back();
            lineEnd();
            appendNodeLine(frame);
            if (frame.node->left != nullptr)
                pushRightSpine(count, {frame.node->left, frame.space + count, '\\'});
        }
        write(line);
    }

private:
    // One call of the drawing: the node it draws, its field width and its prefix.
    struct Frame {
        Node* node;
        int space;
        char prefix;
    };

    // Begins the call for frame and, as each call draws its right subtree first, the
    // calls down the right spine below it: each writes its header if its space is 0.
    static void pushRightSpine(int count, Frame frame) {
        for (;;) {
            if (frame.space == 0) {
                line += "\nPrinting Tree (Vedaz) ****************";
                lineEnd();
            }
            undrawn.push_back(frame);
            if (frame.node->right == nullptr) return;
            frame = {frame.node->right, frame.space + count, '/'};
        }
    }

    // A node's line: its prefix in a field of width space (space - 1 blanks, then the
    // prefix), its value, and the ending that tells which children it has. The ending's
    // line feed is no line end: nothing is flushed until the next one.
    static void appendNodeLine(const Frame& frame) {
        const Node* node = frame.node;
        const char* ending = node->left != nullptr && node->right != nullptr ? "<\n"
                             : node->left != nullptr                         ? "`\n"
                             : node->right != nullptr                        ? ".\n"
                                                                             : ":\n";
        line.append(std::max(frame.space - 1, 0), ' ');
        line += frame.prefix;
        appendValue(line, node->value, ending);
    }

    // A line end: the text waiting for it and the line feed go to the stream's buffer in
    // one call, and the buffer is written out. Per node, every further call through the
    // stream's layers costs more than the bytes do.
    static void lineEnd() {
        line += '\n';
        write(line);
        if (std::cout && std::cout.rdbuf()->pubsync() != 0) std::cout.setstate(std::ios::badbit);
        line.clear();
    }

    void countInsertion() {
        if (currentSize < std::numeric_limits<int>::max()) currentSize++;
    }

    // Appends value in decimal, as the stream writes it by default, then the text after it.
    static void appendValue(std::string& text, int value, const char* after) {
        char digits[std::numeric_limits<int>::digits10 + 2 + 2];  // sign, digits, after
        char* end = std::to_chars(digits, digits + sizeof digits - 2, value).ptr;
        for (; *after != '\0'; after++) *end++ = *after;
        text.append(digits, end - digits);
    }

    // Hands text to standard output's buffer in one call, as the stream's own insertion
    // would, and fails the stream as it would when the buffer cannot take it all.
    static void write(const std::string& text) {
        const auto length = static_cast<std::streamsize>(text.size());
        if (std::cout && std::cout.rdbuf()->sputn(text.data(), length) != length)
            std::cout.setstate(std::ios::badbit);
    }

    // Kept from one printout to the next, so that each grows only once to the tree's size.
    inline static std::vector<Node*> unlisted;  // printTree's stack
    inline static std::string listing;          // printTree's line, written whole
    inline static std::vector<Frame> undrawn;   // printTreeVedaz's stack
    inline static std::string line;             // printTreeVedaz's text up to the next line end
};

// ---- Console dialogue ------------------------------------------------------

// Reads a decimal integer by the stream's own rules (an optional sign, then digits up to
// the first character that cannot continue the number; no digit, or a value out of range,
// fails), keeping only the value so far. libc++'s own reader copies every digit into a
// string before converting, so a line of a hundred million digits took 100 MB there.
class BoundedNumberReader : public std::num_get<char> {
protected:
    iter_type do_get(iter_type in, iter_type end, std::ios_base& stream,
                     std::ios_base::iostate& state, long& value) const override {
        // The dialogue never changes the base or the locale; anything else is the library's.
        if ((stream.flags() & std::ios_base::basefield) != std::ios_base::dec ||
            !std::use_facet<std::numpunct<char>>(stream.getloc()).grouping().empty())
            return std::num_get<char>::do_get(in, end, stream, state, value);
        using Limits = std::numeric_limits<long>;
        const bool negative = in != end && *in == '-';
        if (in != end && (*in == '-' || *in == '+')) ++in;
        const unsigned long largest = negative ? 0UL - static_cast<unsigned long>(Limits::min())
                                               : static_cast<unsigned long>(Limits::max());
        const unsigned long base = 10;
        unsigned long magnitude = 0;
        bool digits = false;
        bool outOfRange = false;
        for (; in != end && *in >= '0' && *in <= '9'; ++in) {
            const unsigned long digit = static_cast<unsigned long>(*in - '0');
            digits = true;
            if (magnitude > (largest - digit) / base)
                outOfRange = true;
            else if (!outOfRange)
                magnitude = magnitude * base + digit;
        }
        if (!digits) {
            state = std::ios_base::failbit;
            value = 0;
        } else if (outOfRange) {
            state = std::ios_base::failbit;
            value = negative ? Limits::min() : Limits::max();
        } else if (negative) {
            value = magnitude == largest ? Limits::min() : -static_cast<long>(magnitude);
        } else {
            value = static_cast<long>(magnitude);
        }
        if (in == end) state |= std::ios_base::eofbit;
        return in;
    }
};

// Standard input as the library reads it, with a read that a signal interrupted (EINTR)
// tried again. libstdc++ retries by itself; libc++ reads through C stdio, where such a read
// looks like the end of input, and would cut short the number being read. Whatever the
// library holds already is taken at once; otherwise one character, which waits for input.
class RetriedInput : public std::streambuf {
public:
    explicit RetriedInput(std::streambuf* library) : library(library) {}

protected:
    int_type underflow() override {
        const std::streamsize held = std::min<std::streamsize>(library->in_avail(), sizeof buffer);
        if (held > 0) {
            setg(buffer, buffer, buffer + library->sgetn(buffer, held));
            return traits_type::to_int_type(*gptr());
        }
        for (;;) {
            const int_type c = library->sbumpc();
            if (!traits_type::eq_int_type(c, traits_type::eof())) {
                buffer[0] = traits_type::to_char_type(c);
                setg(buffer, buffer, buffer + 1);
                return c;
            }
            if (std::ferror(stdin) == 0 || errno != EINTR) return c;
            std::clearerr(stdin);
        }
    }

private:
    static constexpr size_t bufferBytes = 4096;
    std::streambuf* library;
    char buffer[bufferBytes];
};

// Standard output's buffer: everything written since the last flush, handed to the system
// in one write at the flush, however long. The libraries' own buffers send a long piece
// past themselves in a call of its own (libstdc++ with writev), and one that outgrows them
// in several.
class FlushPointOutput : public std::streambuf {
public:
    FlushPointOutput() { grow(firstBytes); }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        grow(2 * buffer.size());
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize size) override {
        const auto length = static_cast<size_t>(size);
        const auto used = static_cast<size_t>(pptr() - pbase());
        if (buffer.size() - used < length) grow(std::max(2 * buffer.size(), used + length));
        std::copy(text, text + length, pptr());
        advance(length);
        return size;
    }

    // One write for all since the last flush; stdout is unbuffered, so fwrite makes it.
    int sync() override {
        const auto used = static_cast<size_t>(pptr() - pbase());
        const bool written = std::fwrite(pbase(), 1, used, stdout) == used;
        setp(buffer.data(), buffer.data() + buffer.size());
        return written ? 0 : -1;
    }

private:
    void grow(size_t size) {
        const auto used = static_cast<size_t>(pptr() - pbase());
        buffer.resize(size);
        setp(buffer.data(), buffer.data() + buffer.size());
        advance(used);
    }

    // pbump takes an int: a line of over 2 GiB goes in steps.
    void advance(size_t length) {
        const size_t step = std::numeric_limits<int>::max();
        for (; length > step; length -= step) pbump(static_cast<int>(step));
        pbump(static_cast<int>(length));
    }

    static constexpr size_t firstBytes = size_t{64} * 1024;  // doubled whenever a flush needs more
    std::vector<char> buffer;
};

// The dialogue cannot go on: input can deliver nothing more, or output takes nothing more.
// The status is 0 only when input simply ran out and everything was written; a read error,
// or output that could not be written (a full disk, a closed descriptor, a reader gone),
// must not pass for success. Each reason is one line, in one write.
[[noreturn]] void endDialogue() {
    std::cout.flush();
    int status = 0;
    // libc++ reads through C stdio, where a failed read looks like the end of input to the
    // stream and only stdin's error indicator tells them apart.
    if (std::cin.bad() || std::ferror(stdin) != 0) {
        std::cerr << "quillmere: error reading standard input\n";
        status = 1;
    }
    if (!std::cout) {
        std::cerr << "quillmere: error writing standard output\n";
        status = 1;
    }
    std::exit(status);
}

// Reads one integer, insisting until one is typed; ends the process at end of input, and
// before reading on once output can no longer be written.
int getIntegerInput() {
    if (!std::cout) endDialogue();
    int num;
    std::cin >> num;
    while (std::cin.fail()) {
        if (std::cin.eof() || std::cin.bad() || !std::cout) endDialogue();
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::cout << "That's not an integer - please try again: ";
        std::cin >> num;
    }
    return num;
}

int main() {
    // Only the C++ streams are used, so they need not keep in step with C stdio: unsynchronised,
    // they buffer by themselves and write once per flush. The tie to cin stays as it was.
    std::ios::sync_with_stdio(false);
    // Every flush point one write, whichever library: stdout unbuffered under a buffer of ours,
    // never freed, since the library flushes std::cout after every static is destroyed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::cout.rdbuf(new FlushPointOutput);
    // Numbers of any length read in little memory, whichever library does the reading, and
    // an interrupted read tried again; never freed, as the output's buffer.
    std::cin.imbue(std::locale(std::cin.getloc(), new BoundedNumberReader));
    std::cin.rdbuf(new RetriedInput(std::cin.rdbuf()));
    std::cout << "Quillmere (Solution)\n";
    std::cout << "Enter any positive number to insert it (then hit return) " << std::endl;
    BinaryTree bt;
    const int columnsPerLevel = 10;
    for (;;) {
        std::cout << "\nEnter an integer value: ";
        int num = getIntegerInput();
        bt.insert(num, nullptr);
        bt.printTree(nullptr);
        bt.printTreeVedaz(columnsPerLevel, 0, '<', nullptr);
    }
}
