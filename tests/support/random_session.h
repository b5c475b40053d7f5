// A random session's input: valid numbers with many duplicates, junk, signs, every
// white-space character, NUL and bytes above 0x7f, long tokens, and input that stops
// without a final line feed.
#pragma once

#include <climits>
#include <random>
#include <string>

// Builds a session from up to 40 tokens, each drawn by a weighted switch and followed by one blank
// sequence. All randomness comes from the caller's generator, which advances with each call, so a
// session depends on the calls before it. With zero tokens the session is empty.
inline std::string randomSession(std::mt19937& random) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char* blanks[] = {" ", "\t", "\n", "\v", "\f", "\r", "\r\n", "  \n\n"};
    // Strings rather than char pointers, so that the one-byte NUL entry keeps its length. "\x80"
    // "5" is split because a hex escape would otherwise take in the 5.
    static const std::string junk[] = {"abc",
                                       "x",
                                       "-",
                                       "+",
                                       "--5",
                                       "+-3",
                                       "0x1F",
                                       "3.7",
                                       "1e5",
                                       "12abc",
                                       "- 5",
                                       "\xc3\xa9",
                                       "\xff",
                                       std::string(1, '\0'),
                                       "\x80"
                                       "5",
                                       "2147483648",
                                       "-2147483649",
                                       "99999999999999999999"};
    std::string session;
    int values = 0;
    for (int tokens = pick(0, 40); tokens > 0; tokens--) {
        switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2:
            case 3:
                if (values++ < 60) session += std::to_string(pick(-5, 5));
                break;
            case 4:
                if (values++ < 60) {
                    const int extremes[] = {INT_MIN, INT_MAX, 0, -1, 1};
                    // Zeros go before any minus sign, so "0-1" reads as 0 and then -1, two values
                    // from one token.
                    session += (pick(0, 1) ? "+" : "") + std::string(pick(0, 2), '0') +
                               std::to_string(extremes[pick(0, 4)]);
                }
                break;
            case 5:
            case 6:
                session += junk[pick(0, sizeof junk / sizeof *junk - 1)];
                break;
            case 7:
                // Even 100 sevens overflow an int, so both fills are refused.
                session += std::string(pick(100, 3000), pick(0, 1) ? '7' : 'q');
                break;
            default:
                session += std::string(1, static_cast<char>(pick(0, 255)));
        }
        // After a refusal the rest of the line is dropped: in "abc 5\n3\n" only 3 is accepted.
        session += blanks[pick(0, 7)];
    }
    // Drops one character: "5\n" ends right after its digit, but "\r\n" still leaves "\r".
    if (pick(0, 3) == 0 && !session.empty()) session.pop_back();  // no final line feed
    return session;
}
