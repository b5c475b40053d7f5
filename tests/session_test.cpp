// Random sessions against the real executable, each checked by the invariant checker:
// valid numbers with many duplicates, junk, signs, every white-space character, NUL and
// bytes above 0x7f, long tokens, and input that stops without a final line feed.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <thread>
#include <vector>

#include "dialogue_check.h"
#include "run_program.h"

// The checker must be able to fail: one good session, and ways of breaking its output.
TEST(Checker, AcceptsTheExampleDialogueAndRejectsEachKindOfDamage) {
    const std::string input = "50\n30\nabc\n70\n30\n";
    const std::string good = runProgram(input).out;
    ASSERT_EQ(dialogue_check::check(input, good), "");

    auto replaced = [&](const std::string& from, const std::string& to, int skip = 0) {
        size_t at = good.find(from);
        for (; skip > 0; skip--) at = good.find(from, at + 1);
        EXPECT_NE(at, std::string::npos) << from;
        return std::string(good).replace(at, from.size(), to);
    };
    struct {
        const char* damage;
        std::string output;
    } cases[] = {
        {"a listing out of order", replaced("30, 50, 70, ", "50, 30, 70, ")},
        {"a value missing from a listing", replaced("30, 50, ", "50, ")},
        {"a wrong ending", replaced("<50`", "<50:")},
        {"a node one column off", replaced("         \\30:", "        \\30:")},
        {"a node on the wrong side", replaced("         \\30:", "         /30:")},
        {"an equal value drawn to the right",
         replaced("\n                   \\30:", "\n                   /30:")},
        {"a retry text missing", replaced("That's not an integer - please try again: ", "")},
        {"a retry text too many",
         replaced("\nEnter an integer value: ",
                  "\nEnter an integer value: That's not an integer - please try again: ", 2)},
        {"output after the end of input", good + "\n"},
        {"the last prompt missing", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) EXPECT_NE(dialogue_check::check(input, c.output), "") << c.damage;

    // A valid tree of the right values that did not grow from the one before it: the last
    // drawing of 5, 1, 9 replaced by that of 1, 5, 9.
    const std::string session = "5\n1\n9\n";
    const std::string grown = runProgram(session).out, rebuilt = runProgram("1\n5\n9\n").out;
    const std::string spliced =
        grown.substr(0, grown.rfind("1, 5, 9, ")) + rebuilt.substr(rebuilt.rfind("1, 5, 9, "));
    ASSERT_NE(spliced, grown);
    EXPECT_NE(dialogue_check::check(session, spliced).find("new leaf"), std::string::npos)
        << dialogue_check::check(session, spliced);
}

static std::string randomSession(std::mt19937& random) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char* blanks[] = {" ", "\t", "\n", "\v", "\f", "\r", "\r\n", "  \n\n"};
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
                    session += (pick(0, 1) ? "+" : "") + std::string(pick(0, 2), '0') +
                               std::to_string(extremes[pick(0, 4)]);
                }
                break;
            case 5:
            case 6:
                session += junk[pick(0, sizeof junk / sizeof *junk - 1)];
                break;
            case 7:
                session += std::string(pick(100, 3000), pick(0, 1) ? '7' : 'q');
                break;
            default:
                session += std::string(1, static_cast<char>(pick(0, 255)));
        }
        session += blanks[pick(0, 7)];
    }
    if (pick(0, 3) == 0 && !session.empty()) session.pop_back();  // no final line feed
    return session;
}

TEST(Sessions, ThousandsOfRandomSessionsKeepEveryInvariant) {
    std::mt19937 random(8128);
    std::vector<std::string> inputs(3000);
    for (std::string& input : inputs) input = randomSession(random);

    // Each session is a process of its own; a few run at once.
    std::vector<std::string> failures(inputs.size());
    std::vector<std::thread> workers;
    const size_t workerCount = 4;
    for (size_t w = 0; w < workerCount; w++)
        workers.emplace_back([&, w] {
            for (size_t round = w; round < inputs.size(); round += workerCount) {
                ProgramRun run = runProgram(inputs[round]);
                if (!run.exitedWith(0))
                    failures[round] = "wait status " + std::to_string(run.status) +
                                      (run.timedOut ? ", timed out\n" : "\n") + run.err;
                else
                    failures[round] = dialogue_check::check(inputs[round], run.out);
            }
        });
    for (std::thread& worker : workers) worker.join();
    for (size_t round = 0; round < inputs.size(); round++)
        ASSERT_EQ(failures[round], "")
            << "round " << round << ", input " << testing::PrintToString(inputs[round]);
}
