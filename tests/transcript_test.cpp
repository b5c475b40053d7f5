// Each transcripts/NAME.in is a session's standard input, piped in as a grader does;
// NAME.out is every byte the program must write in reply. Piped input is not echoed,
// so what the user typed does not appear in the output. On a mismatch the actual
// output is written to NAME.actual in the build directory, ready for a diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "run_program.h"

namespace fs = std::filesystem;

static std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The line on which two outputs first differ, for a readable failure message.
static std::string firstDifference(const std::string& expected, const std::string& actual) {
    auto where = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    size_t at = where.first - expected.begin();
    size_t line = std::count(expected.begin(), where.first, '\n') + 1;
    size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = (lineStart == std::string::npos || at == 0) ? 0 : lineStart + 1;
    auto lineOf = [&](const std::string& text) {
        return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    };
    return "first difference on line " + std::to_string(line) + ", byte " + std::to_string(at) +
           "\n  expected: \"" + lineOf(expected) + "\"\n  actual:   \"" + lineOf(actual) + "\"";
}

TEST(Transcript, EverySessionWritesExactlyItsGoldenOutput) {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(TRANSCRIPT_DIR))
        if (entry.path().extension() == ".in") inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no transcripts in " << TRANSCRIPT_DIR;

    for (const fs::path& input : inputs) {
        const std::string name = input.stem().string();
        SCOPED_TRACE(name);
        fs::path golden = fs::path(input).replace_extension(".out");
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing";
        const std::string expected = readFile(golden);

        ProgramRun run = runProgram(readFile(input));
        EXPECT_FALSE(run.timedOut) << "the program did not end by itself at end of input";
        EXPECT_TRUE(run.exitedWith(0)) << "wait status " << run.status << "\n" << run.err;
        EXPECT_EQ(run.err, "");
        if (run.out != expected) {
            std::ofstream(name + ".actual", std::ios::binary) << run.out;
            ADD_FAILURE() << firstDifference(expected, run.out) << "\n  whole output in "
                          << (fs::current_path() / (name + ".actual")).string();
        }
    }
}
