// Checks a whole session against the dialogue's invariants, knowing only its input and
// its output. From the input it works out, by the reading rules, which attempts are
// refused and which values are accepted; then it walks the output and checks that after
// each insertion the listing is the sorted multiset of the values so far, that the
// drawing shows exactly those values, that every node line's indentation and prefix
// agree with its depth and side, that each ending agrees with the children the drawing
// shows, that the tree only ever grew by one leaf holding the new value, and that each
// refused attempt drew one retry text. It is an independent account of the rules, so it
// shares no code with the program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "texts.h"

namespace dialogue_check {

// One call of the reading: the attempts refused before it, then a value or the end.
struct Read {
    int refused = 0;
    bool end = false;
    int value = 0;
};

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The reads that the input makes, by the rules of formatted extraction of an int. An
// attempt that fails on meeting the end of input ends the dialogue without a retry text.
inline std::vector<Read> readsOf(std::string_view input) {
    std::vector<Read> reads;
    size_t at = 0;
    Read read;
    for (;;) {
        while (at < input.size() && isBlank(input[at])) at++;
        bool refused = false;
        if (at == input.size()) {
            read.end = true;
        } else {
            bool negative = input[at] == '-';
            if (input[at] == '-' || input[at] == '+') at++;
            if (at == input.size()) {
                read.end = true;  // a sign, then nothing: the read meets the end
            } else if (!isDigit(input[at])) {
                refused = true;
            } else {
                int64_t magnitude = 0;
                for (; at < input.size() && isDigit(input[at]); at++)
                    magnitude = std::min<int64_t>(magnitude * 10 + (input[at] - '0'), 1LL << 32);
                int64_t value = negative ? -magnitude : magnitude;
                if (value >= INT32_MIN && value <= INT32_MAX)
                    read.value = static_cast<int>(value);
                else if (at == input.size())
                    read.end = true;  // refused, but at the end: there is no retrying
                else
                    refused = true;
            }
        }
        if (refused) {
            read.refused++;
            size_t newline = input.find('\n', at);
            at = newline == std::string_view::npos ? input.size() : newline + 1;
            continue;
        }
        reads.push_back(read);
        if (read.end) return reads;
        read = Read();
    }
}

// A node line of the drawing.
struct Line {
    int depth;
    char side;  // '<' root, '/' right child, '\\' left child
    int value;
    char ending;
    bool operator==(const Line& o) const {
        return depth == o.depth && side == o.side && value == o.value;
    }
};

class Checker {
public:
    Checker(std::string_view input, std::string_view output)
        : output(output), reads(readsOf(input)) {}

    // Empty when the session keeps every invariant, otherwise what broke and where.
    std::string check() {
        if (!expect(texts::opening)) return failure("opening texts");
        std::vector<int> values;
        std::vector<Line> previous;
        for (const Read& read : reads) {
            if (!expect(texts::prompt)) return failure("prompt");
            for (int i = 0; i < read.refused; i++)
                if (!expect(texts::retry))
                    return failure("retry text " + std::to_string(i + 1) + " of " +
                                   std::to_string(read.refused));
            if (read.end) {
                if (at != output.size()) return failure("output after the end of input");
                return "";
            }
            values.insert(std::upper_bound(values.begin(), values.end(), read.value), read.value);
            for (int v : values)
                if (!expect(std::to_string(v) + ", "))
                    return failure("listing of the sorted values, at " + std::to_string(v));
            if (!expect(texts::header + "\n")) return failure("drawing header");
            std::vector<Line> lines;
            for (size_t i = 0; i < values.size(); i++) {
                Line line;
                if (!nodeLine(line)) return failure("node line " + std::to_string(i + 1));
                lines.push_back(line);
            }
            std::string wrong = shapeError(lines, values);
            if (wrong.empty()) wrong = growthError(previous, lines, read.value);
            if (!wrong.empty())
                return failure("drawing of " + std::to_string(values.size()) + " nodes: " + wrong);
            previous = std::move(lines);
        }
        return failure("the input was not read to its end");
    }

private:
    std::string_view output;
    std::vector<Read> reads;
    size_t at = 0;

    bool expect(std::string_view text) {
        if (output.substr(at, text.size()) != text) return false;
        at += text.size();
        return true;
    }

    std::string failure(const std::string& what) const {
        std::string near(output.substr(at, 60));
        for (char& c : near)
            if (c == '\n') c = '|';
        return what + " expected at byte " + std::to_string(at) + ", found \"" + near + "\"";
    }

    // "\n", then 10*depth - 1 blanks and the side mark (or "<" for the root), the value
    // and a two-character ending.
    bool nodeLine(Line& line) {
        if (!expect("\n")) return false;
        size_t blanks = 0;
        while (at < output.size() && output[at] == ' ') at++, blanks++;
        if (at == output.size()) return false;
        line.side = output[at++];
        if (line.side == '<') {
            if (blanks != 0) return false;
            line.depth = 0;
        } else if (line.side == '/' || line.side == '\\') {
            if (blanks % 10 != 9) return false;
            line.depth = static_cast<int>((blanks + 1) / 10);
        } else {
            return false;
        }
        size_t start = at;
        if (at < output.size() && output[at] == '-') at++;
        size_t digits = at;
        while (at < output.size() && isDigit(output[at])) at++;
        if (at == digits || at - digits > 10) return false;
        int64_t value = std::stoll(std::string(output.substr(start, at - start)));
        if (value < INT32_MIN || value > INT32_MAX) return false;
        line.value = static_cast<int>(value);
        if (at + 2 > output.size() || output[at + 1] != '\n') return false;
        line.ending = output[at];
        at += 2;
        return std::string_view("<`.:").find(line.ending) != std::string_view::npos;
    }

    // The tree that the lines draw, top to bottom (right subtree, node, left subtree).
    static std::string shapeError(const std::vector<Line>& lines, const std::vector<int>& values) {
        const int n = static_cast<int>(lines.size());
        std::vector<int> rightChild(n, -1), leftChild(n, -1);
        int roots = 0;
        for (int i = 0; i < n; i++) {
            const Line& line = lines[i];
            if (line.value != values[n - 1 - i])
                return "values out of order at line " + std::to_string(i + 1);
            if (line.depth == 0) {
                roots++;
                continue;
            }
            // A right child's parent is the first line below it one level up, a left
            // child's the first line above; nothing shallower may come between.
            int step = line.side == '/' ? 1 : -1, parent = -1;
            for (int j = i + step; j >= 0 && j < n && lines[j].depth >= line.depth - 1; j += step)
                if (lines[j].depth == line.depth - 1) {
                    parent = j;
                    break;
                }
            if (parent < 0) return "line " + std::to_string(i + 1) + " has no parent";
            int& slot = line.side == '/' ? rightChild[parent] : leftChild[parent];
            if (slot >= 0)
                return "line " + std::to_string(parent + 1) + " has two children on one side";
            slot = i;
        }
        if (roots != 1 || (n > 0 && lines[0].depth > 0 && lines[0].side != '/'))
            return std::to_string(roots) + " roots";
        for (int i = 0; i < n; i++) {
            bool left = leftChild[i] >= 0, right = rightChild[i] >= 0;
            char expected = left && right ? '<' : left ? '`' : right ? '.' : ':';
            if (lines[i].ending != expected) return "wrong ending at line " + std::to_string(i + 1);
            // The right subtree's smallest value is drawn just above the node; it must be
            // strictly greater, since equal values go left.
            if (right && lines[i - 1].value <= lines[i].value)
                return "an equal or smaller value right of line " + std::to_string(i + 1);
        }
        return "";
    }

    // The new drawing is the previous one with exactly one more line: a leaf holding
    // the value just read.
    static std::string growthError(const std::vector<Line>& before, const std::vector<Line>& after,
                                   int value) {
        size_t i = 0;
        while (i < before.size() && before[i] == after[i]) i++;
        if (after[i].value != value || after[i].ending != ':')
            return "line " + std::to_string(i + 1) + " should be the new leaf " +
                   std::to_string(value);
        if (!std::equal(before.begin() + i, before.end(), after.begin() + i + 1))
            return "the tree changed beyond the new leaf";
        return "";
    }
};

inline std::string check(std::string_view input, std::string_view output) {
    return Checker(input, output).check();
}

}  // namespace dialogue_check
