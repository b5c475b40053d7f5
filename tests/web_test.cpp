// The WebAssembly module under Node against the native program: the same bytes and the same
// exit status for the same input, however the input arrives. The module's command comes on
// the command line (see test_main.cpp); the native program is the one built beside it.
#include <gtest/gtest.h>

#include <cstdio>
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
    std::vector<std::string> inputs(200);
    for (std::string& input : inputs) input = randomSession(random);

    const std::vector<std::string> failures = checkInParallel(inputs, [](const std::string& input) {
        RunOptions options;
        options.input = whole(input);
        const ProgramRun module = runProgram(options);
        options.command = native;
        options.input = whole(input);
        const ProgramRun expected = runProgram(options);
        if (!expected.exitedWith(0)) return "native: " + describe(expected);
        if (module.status != expected.status || module.err != expected.err)
            return "module: " + describe(module);
        if (module.out != expected.out) return "different output:\n" + module.out;
        return std::string();
    });
    for (size_t round = 0; round < inputs.size(); round++)
        ASSERT_EQ(failures[round], "")
            << "round " << round << ", input " << testing::PrintToString(inputs[round]);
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

// libc++ kept every digit of a number in a string: 256 MiB of digits took over a gigabyte,
// and a gibibyte ran the module out of memory before the 5 after it was read.
TEST(Module, LongRunOfDigitsIsRefusedInBoundedMemory) {
    const size_t size = size_t(256) << 20;
    RunOptions options;
    options.limit = std::chrono::seconds(120);
    options.input = streamed('7', size, "\n5\n");
    ProgramRun module = runProgram(options);
    options.command = native;
    options.input = streamed('7', size, "\n5\n");
    ProgramRun expected = runProgram(options);
    ASSERT_TRUE(expected.exitedWith(0)) << describe(expected);
    EXPECT_TRUE(module.exitedWith(0)) << describe(module);
    EXPECT_EQ(module.out, expected.out);
    const long peakKiB = module.usage.ru_maxrss;
    std::printf("256 MiB of digits: module %.1f s, %ld KiB at its peak; native %.1f s\n",
                module.seconds, peakKiB, expected.seconds);
    EXPECT_LT(peakKiB, 128 * 1024);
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
// is empty input there, where the native program reports a read error, and closed output
// takes everything with status 0, where the native program fails.
TEST(Module, ClosedDescriptorsAreDevNullUnderNode) {
    RunOptions options;
    options.inChild = [] { close(0); };
    ProgramRun closedInput = runProgram(options);
    ProgramRun empty = runProgram("");
    EXPECT_TRUE(closedInput.exitedWith(0)) << describe(closedInput);
    EXPECT_EQ(closedInput.out, empty.out);
    EXPECT_EQ(closedInput.err, "");

    options.input = whole("50\n30\n");
    options.inChild = [] { close(1); };
    ProgramRun closedOutput = runProgram(options);
    EXPECT_TRUE(closedOutput.exitedWith(0)) << describe(closedOutput);
    EXPECT_EQ(closedOutput.out, "");
    EXPECT_EQ(closedOutput.err, "");
}
