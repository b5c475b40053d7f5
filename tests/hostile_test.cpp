// Streams that graders and scripts may really produce: gibibyte lines, floods of junk,
// NUL and non-ASCII bytes, Windows line ends, input that cannot be read, output that
// cannot be written or whose reader goes away, and a stack of 32 KiB. Each run must end
// by itself, with the dialogue intact up to the point where the stream gave out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "dialogue_check.h"
#include "run_program.h"
#include "texts.h"

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif

using texts::opening, texts::prompt, texts::retry;
static const std::string fiveShown = "5, " + texts::header + "\n\n<5:\n";

static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// A reason on standard error, on one line of its own.
static bool oneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && count(text, "\n") == 1;
}

TEST(HostileInput, GibibyteLineIsRefusedOnceInLittleMemory) {
    const size_t size = size_t(1) << 30;
    for (char fill : {'7', 'q'}) {
        SCOPED_TRACE(fill == '7' ? "digits" : "letters");
        RunOptions options;
        options.limit = std::chrono::seconds(300);
        options.input = streamed(fill, size, "\n5\n");
        ProgramRun run = runProgram(options);
        ASSERT_TRUE(run.exitedWith(0)) << run.status << " " << run.err;
        EXPECT_EQ(run.out, opening + prompt + retry + fiveShown + prompt);
        long peakKiB = run.usage.ru_maxrss;
        std::printf("1 GiB line of %s: %.0f MB/s through a pipe, peak resident %ld KiB\n",
                    fill == '7' ? "digits" : "letters", size / run.seconds / 1e6, peakKiB);
#ifndef SANITIZED  // the sanitizers' own bookkeeping takes more than the program does
        EXPECT_LT(peakKiB, 16 * 1024);
#endif
    }
}

// The discard after a refused line has no limit: a limit the size of an int, just above
// the gibibyte, would stop inside this line and take the rest of it for new input.
TEST(HostileInput, LineLongerThanTheLargestIntIsDiscardedWhole) {
    const size_t size = (size_t(1) << 31) + (size_t(1) << 20);
    RunOptions options;
    options.limit = std::chrono::seconds(600);
    options.input = streamed('q', size, "\n5\n");
    ProgramRun run = runProgram(options);
    ASSERT_TRUE(run.exitedWith(0)) << run.status << " " << run.err;
    EXPECT_EQ(run.out, opening + prompt + retry + fiveShown + prompt);
}

TEST(HostileInput, HundredThousandJunkLinesThenANumber) {
    std::string input;
    for (int i = 0; i < 100000; i++) input += "junk !\n";
    ProgramRun run = runProgram(input + "5\n", std::chrono::seconds(60));
    ASSERT_TRUE(run.exitedWith(0)) << run.status << " " << run.err;
    std::string expected = opening + prompt;
    for (int i = 0; i < 100000; i++) expected += retry;
    EXPECT_TRUE(run.out == expected + fiveShown + prompt)
        << count(run.out, retry) << " retry texts in " << run.out.size() << " bytes";
}

TEST(HostileInput, NulHighBytesAndCarriageReturns) {
    using namespace std::string_literals;
    struct {
        std::string input;
        const char* lastListing;
        size_t retries;
    } cases[] = {
        {"12\r\n", "12, ", 0},        // a Windows line end: the CR is white space
        {"\r\n\r\n5\r\n", "5, ", 0},  // empty Windows lines are blank lines
        {"abc\r\n7\r\n", "7, ", 1},   // the junk line is discarded up to its LF
        {"\0\n5\n"s, "5, ", 1},       // NUL is no white space: refused
        {"5\0"
         "9\n6\n"s,
         "5, 6, ", 1},                       // 5 is read, then the NUL refuses the rest
        {"\xff\xfe\n-\x80\n3\n", "3, ", 2},  // bytes above 0x7f, alone or after a sign
        {"\xc3\xa9t\xc3\xa9 4\n8\n", "8, ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        ProgramRun run = runProgram(c.input);
        ASSERT_TRUE(run.exitedWith(0)) << run.status << " " << run.err;
        EXPECT_EQ(dialogue_check::check(c.input, run.out), "");
        EXPECT_EQ(count(run.out, retry), c.retries);
        EXPECT_NE(run.out.find(c.lastListing + "\nPrinting Tree"s), std::string::npos);
        EXPECT_EQ(run.out.substr(run.out.size() - prompt.size()), prompt);
    }
}

// A read error can deliver nothing, like the end of input, but it is a failure.
TEST(HostileInput, UnreadableInputEndsAtOnceWithStatusOne) {
    struct {
        const char* name;
        std::function<void()> setUp;
    } cases[] = {
        {"closed", [] { close(0); }},
        {"a directory", [] { redirect(0, ".", O_RDONLY | O_DIRECTORY); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.inChild = c.setUp;
        ProgramRun run = runProgram(options);
        EXPECT_TRUE(run.exitedWith(1)) << run.status << " timed out " << run.timedOut;
        EXPECT_EQ(run.out, opening + prompt);
        EXPECT_TRUE(oneLine(run.err)) << run.err;
    }
}

// Output that cannot be written ends the dialogue at the next read, whatever input
// remains: an endless stream of valid numbers, each of which would draw a tree, or of
// refused lines (as `yes` gives), each of which only writes the retry text.
TEST(HostileOutput, DeadOutputEndsTheDialogueAtOnceWithStatusOne) {
    struct {
        const char* name;
        std::function<void()> setUp;
        size_t readAtMost;
        const char* line;  // what each line of input holds; empty: numbers
    } cases[] = {
        {"/dev/full", [] { redirect(1, "/dev/full", O_WRONLY); }, static_cast<size_t>(-1), ""},
        {"closed", [] { close(1); }, static_cast<size_t>(-1), ""},
        {"a reader gone, with SIGPIPE ignored", [] { signal(SIGPIPE, SIG_IGN); }, 1000, ""},
        {"/dev/full, refused lines", [] { redirect(1, "/dev/full", O_WRONLY); },
         static_cast<size_t>(-1), "y"},
        {"a reader gone during refused lines, with SIGPIPE ignored",
         [] { signal(SIGPIPE, SIG_IGN); }, 300, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        const std::string line = c.line;
        options.input = [line](std::string& chunk) {
            chunk.clear();
            for (int i = 0; i < 1000; i++)
                chunk += (line.empty() ? std::to_string(i % 50) : line) + "\n";
            return true;
        };
        options.inChild = c.setUp;
        options.readAtMost = c.readAtMost;
        options.limit = std::chrono::seconds(20);
        ProgramRun run = runProgram(options);
        EXPECT_TRUE(run.exitedWith(1)) << run.status << " timed out " << run.timedOut;
        EXPECT_EQ(run.err, "quillmere: error writing standard output\n");
    }
}

// One write that fails while the rest go through: a drawing line of over 1 KiB, which the
// stream hands to the system at once, is lost, so the run must not pass for a success.
TEST(HostileOutput, OneFailedWriteEndsTheDialogueWithStatusOne) {
    std::string input;
    for (int i = 1; i <= 120; i++) input += std::to_string(i) + "\n";
    RunOptions options;
    options.input = streamed(' ', 0, input);
    options.inChild = [] {
        setenv("LD_PRELOAD", FAILING_WRITE, 1);
        setenv("QUILLMERE_FAIL_WRITE", "1026", 1);
        // The shim comes before the sanitizers' runtime, which they accept when told.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    };
    ProgramRun run = runProgram(options);
    EXPECT_TRUE(run.exitedWith(1)) << run.status << " timed out " << run.timedOut;
    EXPECT_EQ(run.err, "quillmere: error writing standard output\n");
}

TEST(HostileOutput, ReaderThatLeavesEarlyEndsTheProgram) {
    // Sorted input whose whole dialogue would take hours to write.
    const std::string path = testing::TempDir() + "quillmere_sorted_input";
    {
        std::ofstream file(path);
        for (int i = 1; i <= 100000; i++) file << i << '\n';
    }
    RunOptions options;
    options.limit = std::chrono::seconds(20);
    options.readAtMost = 100;
    options.inChild = [&] { redirect(0, path.c_str(), O_RDONLY); };
    ProgramRun run = runProgram(options);
    std::remove(path.c_str());
    EXPECT_FALSE(run.timedOut) << "still running after its reader left";
    EXPECT_EQ(run.out.size(), 100u);
    EXPECT_TRUE(WIFSIGNALED(run.status) ? WTERMSIG(run.status) == SIGPIPE
                                        : WEXITSTATUS(run.status) == 1)
        << run.status;
}

// Output reduced to its size and a hash as it streams past.
struct Digest {
    size_t bytes = 0;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    void add(std::string_view text) {
        bytes += text.size();
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    }
};

// What the program must write for the values 1..n in ascending order, or n..1 in
// descending order, one per line: a chain of right children or of left children.
static void chainSession(int n, bool ascending, Digest& digest) {
    digest.add(opening);
    std::string text;
    for (int k = 1; k <= n; k++) {
        text = prompt;
        const int low = ascending ? 1 : n - k + 1, high = ascending ? k : n;
        for (int v = low; v <= high; v++) text += std::to_string(v) + ", ";
        text += texts::header + "\n";
        // Top to bottom: the deepest node first when ascending, the root first when not.
        for (int line = 0; line < k; line++) {
            const int depth = ascending ? k - 1 - line : line;
            const int value = ascending ? depth + 1 : n - depth;
            text += "\n" + std::string(depth == 0 ? 0 : 10 * depth - 1, ' ');
            text += depth == 0 ? '<' : ascending ? '/' : '\\';
            text += std::to_string(value) + (depth == k - 1 ? ":\n" : ascending ? ".\n" : "`\n");
        }
        digest.add(text);
    }
    digest.add(prompt);
}

TEST(TightStack, DeepSessionsRunInThirtyTwoKibibytes) {
    const int n = 800;
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "1 to 800, ascending" : "800 to 1, descending");
        std::string input;
        for (int i = 1; i <= n; i++) input += std::to_string(ascending ? i : n + 1 - i) + "\n";
        Digest expected, tight;
        chainSession(n, ascending, expected);
        RunOptions options;
        options.limit = std::chrono::seconds(120);
        options.input = streamed(' ', 0, input);
        options.sink = [&](std::string_view text) { tight.add(text); };
        options.inChild = [] {
            rlimit limit{32 * 1024, 32 * 1024};
            setrlimit(RLIMIT_STACK, &limit);
        };
        ProgramRun run = runProgram(options);
        ASSERT_TRUE(run.exitedWith(0)) << "32 KiB stack: " << run.status << " " << run.err;
        EXPECT_GT(expected.bytes, 800000000u);
        EXPECT_EQ(tight.bytes, expected.bytes);
        EXPECT_EQ(tight.hash, expected.hash);
    }
}
