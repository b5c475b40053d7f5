// The WebAssembly module under Node against the native program: the same bytes and the same
// exit status for the same input, however the input arrives. The module's command comes on
// the command line (see test_main.cpp); the native program is the one built beside it.
#include <gtest/gtest.h>

#include <thread>

#include "random_session.h"
#include "run_program.h"

static const std::vector<std::string> native{QUILLMERE_EXE};

static std::string describe(const ProgramRun& run) {
    return "wait status " + std::to_string(run.status) + (run.timedOut ? ", timed out" : "") +
           ", standard error \"" + run.err + "\"";
}

TEST(Module, RandomSessionsGiveTheNativeBytesAndStatus) {
    std::mt19937 random(4099);
    for (int round = 0; round < 200; round++) {
        const std::string input = randomSession(random);
        SCOPED_TRACE("input " + testing::PrintToString(input));
        RunOptions options;
        options.input = whole(input);
        ProgramRun module = runProgram(options);
        options.command = native;
        options.input = whole(input);
        ProgramRun expected = runProgram(options);
        ASSERT_TRUE(expected.exitedWith(0)) << describe(expected);
        ASSERT_EQ(module.status, expected.status) << describe(module);
        ASSERT_EQ(module.err, expected.err);
        ASSERT_EQ(module.out, expected.out);
    }
}

// Input typed slowly: every piece arrives after the module has asked for more and waited.
TEST(Module, InputInPiecesWithPausesGivesTheSameBytesAsInputAtOnce) {
    const std::string input = "50\n  abc def\n-\n+ 5\n70\n 12abc\n99999999999\n3.7\n-0 +8";
    const ProgramRun atOnce = runProgram(input);
    ASSERT_TRUE(atOnce.exitedWith(0)) << describe(atOnce);
    // One byte at a time, so that every read waits: while skipping blanks, in the middle of
    // a number, and while discarding a refused line.
    size_t sent = 0;
    RunOptions options;
    options.input = [&](std::string& chunk) {
        if (sent == input.size()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(sent % 7 == 0 ? 30 : 3));
        chunk = input.substr(sent++, 1);
        return true;
    };
    options.limit = std::chrono::seconds(30);
    ProgramRun inPieces = runProgram(options);
    EXPECT_TRUE(inPieces.exitedWith(0)) << describe(inPieces);
    EXPECT_EQ(inPieces.out, atOnce.out);
}

TEST(Module, UnreadableInputAndUnwritableOutputFailAsNatively) {
    struct {
        const char* name;
        std::function<void()> setUp;
        int status;
    } cases[] = {
        {"input is a directory", [] { redirect(0, ".", O_RDONLY | O_DIRECTORY); }, 1},
        {"output is /dev/full", [] { redirect(1, "/dev/full", O_WRONLY); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.input = whole("50\n30\n");
        options.inChild = c.setUp;
        ProgramRun module = runProgram(options);
        options.command = native;
        options.input = whole("50\n30\n");
        ProgramRun expected = runProgram(options);
        ASSERT_TRUE(expected.exitedWith(c.status)) << describe(expected);
        EXPECT_TRUE(module.exitedWith(c.status)) << describe(module);
        EXPECT_EQ(module.err, expected.err);
        EXPECT_EQ(module.out, expected.out);
    }
}

// Node opens a closed standard descriptor on /dev/null before any script runs: closed input
// is empty input there, where the native program reports a read error.
TEST(Module, ClosedInputIsEmptyInputUnderNode) {
    RunOptions options;
    options.inChild = [] { close(0); };
    ProgramRun closed = runProgram(options);
    ProgramRun empty = runProgram("");
    EXPECT_TRUE(closed.exitedWith(0)) << describe(closed);
    EXPECT_EQ(closed.out, empty.out);
    EXPECT_EQ(closed.err, "");
}
