// Each transcripts/NAME.in is a session's standard input, piped in as a grader does;
// NAME.out is every byte the program must write in reply. Piped input is not echoed,
// so what the user typed does not appear in the output. On a mismatch the actual
// output is written to NAME.actual in the build directory, ready for a diff; a case
// that passes removes its old NAME.actual. After a deliberate change of output,
//   QUILLMERE_UPDATE_GOLDEN=1 make test
// rewrites every NAME.out from the program, for review in the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

// Every case, and why it is there.
static const struct {
    const char* name;
    const char* reason;
} cases[] = {
    {"example_dialogue", "50, a refused abc, then 70: the dialogue as the manual shows it"},
    {"worked_example", "a second 50 goes left at the first, then right at 30 and at 40"},
    {"empty_input", "no input at all: the opening and one prompt, then the end"},
    {"blank_lines_and_leading_blanks", "blank lines and leading blanks write nothing"},
    {"signs_and_leading_zeros", "+7, -0 and 007 are read as 7, 0 and 7"},
    {"zero_and_negatives", "zero and negative numbers are inserted like any other"},
    {"several_on_one_line", "1 2 3 on one line: three insertions without waiting"},
    {"int_limits", "the largest and the smallest int are inserted"},
    {"one_past_int_limits", "one beyond either end of int is refused, then 1 is taken"},
    {"beyond_64_bits", "a number too large even for 64 bits is refused, then 4 is taken"},
    {"number_then_letters", "12abc: 12 is inserted, and the abc left over is refused"},
    {"decimal_point", "3.7: 3 is inserted, and the .7 left over is refused"},
    {"hex_prefix", "0x1F: 0 is inserted, and the x1F left over is refused"},
    {"letters_then_number", "abc 5: the whole line is refused, the 5 with it"},
    {"minus_then_blank", "a sign without a digit is refused, and the 5 goes with its line"},
    {"lone_minus_then_number", "a lone minus sign is refused; the 5 on the next line is taken"},
    {"lone_minus_at_end", "a lone minus sign at the end of input ends the dialogue, not refused"},
    {"letters_no_final_newline", "letters with no line end after them are refused once"},
    {"no_final_newline", "a number with no line end after it is still inserted"},
};

TEST(Transcript, EverySessionWritesExactlyItsGoldenOutput) {
    const bool update = std::getenv("QUILLMERE_UPDATE_GOLDEN") != nullptr;
    std::set<std::string> listed;
    for (const auto& c : cases) {
        listed.insert(c.name);
        SCOPED_TRACE(std::string(c.name) + ": " + c.reason);
        const fs::path input = fs::path(TRANSCRIPT_DIR) / (std::string(c.name) + ".in");
        const fs::path golden = fs::path(input).replace_extension(".out");
        ASSERT_TRUE(fs::exists(input)) << input << " is missing";
        ProgramRun run = runProgram(readFile(input));
        EXPECT_FALSE(run.timedOut) << "the program did not end by itself at end of input";
        EXPECT_TRUE(run.exitedWith(0)) << "wait status " << run.status << "\n" << run.err;
        EXPECT_EQ(run.err, "");
        if (update) std::ofstream(golden, std::ios::binary) << run.out;
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing";
        const std::string expected = readFile(golden);
        const fs::path actual = fs::current_path() / (std::string(c.name) + ".actual");
        if (run.out == expected) {
            fs::remove(actual);
        } else {
            std::ofstream(actual, std::ios::binary) << run.out;
            ADD_FAILURE() << firstDifference(expected, run.out) << "\n  whole output in "
                          << actual.string();
        }
    }
    // A case without its reason in the table is not run: it fails until it is listed.
    for (const auto& entry : fs::directory_iterator(TRANSCRIPT_DIR)) {
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(listed.count(name)) << entry.path() << " is not in the table of cases";
    }
}
