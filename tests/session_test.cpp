// Random sessions against the program, each checked by the invariant checker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "dialogue_check.h"
#include "random_session.h"
#include "run_program.h"
#include "texts.h"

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
        {"a retry text missing", replaced(texts::retry, "")},
        {"a retry text too many", replaced(texts::prompt, texts::prompt + texts::retry, 2)},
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

// Every flush point is one write, and nothing else is: the opening in one, the prompt when
// the program waits, and in the drawing each line end with the text before it.
TEST(WriteCalls, OneWriteAtEachFlushPointFromTheOpeningOn) {
    RunOptions options;
    options.input = whole("50\nx\n30\n");
    options.writesApart = true;
    const ProgramRun run = runProgram(options);
    ASSERT_TRUE(run.exitedWith(0)) << run.status << " " << run.err;
    const std::vector<std::string> expected = {
        texts::opening,
        texts::prompt,
        "50, " + texts::header + "\n",
        "\n",
        "<50:\n" + texts::prompt,
        texts::retry,
        "30, 50, " + texts::header + "\n",
        "\n",
        "<50`\n\n",
        "         \\30:\n" + texts::prompt,
    };
    EXPECT_EQ(run.writes, expected);
}

// However long a flush point's text: a listing of 700 ten-digit values (8.4 KB) passed the
// standard library's 8 KiB buffer, which then wrote it in pieces.
TEST(WriteCalls, OneWriteAtEachFlushPointHoweverLong) {
    const int n = 700;
    std::mt19937 random(700);
    std::string input;
    for (int i = 0; i < n; i++) input += std::to_string(1000000000 + random() % 1000000000) + "\n";
    RunOptions options;
    options.input = whole(input);
    options.writesApart = true;
    options.limit = std::chrono::seconds(120);
    const ProgramRun run = runProgram(options);
    ASSERT_TRUE(run.exitedWith(0)) << run.status << " " << run.err;
    // One per node drawn, one per header, one per prompt, and the opening's two.
    EXPECT_EQ(run.writes.size(), size_t(n) * (n + 1) / 2 + 2 * n + 2);
    // The last listing and header, then the drawing's empty line and its n node lines.
    const std::string& lastListing = run.writes[run.writes.size() - n - 2];
    ASSERT_GT(lastListing.size(), 8u * 1024);
    EXPECT_EQ(lastListing.substr(lastListing.size() - texts::header.size() - 1),
              texts::header + "\n");
}

TEST(Sessions, ThousandsOfRandomSessionsKeepEveryInvariant) {
    // Fewer where each run starts a JavaScript engine: QUILLMERE_SESSIONS says how many.
    const char* sessions = std::getenv("QUILLMERE_SESSIONS");
    std::mt19937 random(8128);
    std::vector<std::string> inputs(sessions ? std::atoi(sessions) : 3000);
    for (std::string& input : inputs) input = randomSession(random);

    const std::vector<std::string> failures = checkInParallel(inputs, [](const std::string& input) {
        ProgramRun run = runProgram(input);
        if (!run.exitedWith(0))
            return "wait status " + std::to_string(run.status) +
                   (run.timedOut ? ", timed out\n" : "\n") + run.err;
        return dialogue_check::check(input, run.out);
    });
    for (size_t round = 0; round < inputs.size(); round++)
        ASSERT_EQ(failures[round], "")
            << "round " << round << ", input " << testing::PrintToString(inputs[round]);
}
