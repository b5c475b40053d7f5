// Fuzzing harness. AFL++ gives it one session's input after another (in persistent
// mode; run by hand it reads one from standard input); it runs the dialogue on each in
// a forked child, through the tests' own runner, with the child's standard input and
// output pipes as a grader's would be, and turns every broken promise into a crash that
// AFL++ records: a child that crashes, runs past its time, exits with any status but 0,
// or writes a dialogue that the invariant checker rejects.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue_check.h"
#include "run_program.h"

int quillmereMain();

// The output of a session grows with the cube of its length; past this many values a
// session says nothing that shorter ones do not, and would only be slow to judge.
const size_t mostValues = 300;
const auto timePerRun = std::chrono::seconds(5);

[[noreturn]] static void broken(const std::string& what) {
    std::fprintf(stderr, "quillmere_fuzz: %s\n", what.c_str());
    std::abort();
}

// Runs the dialogue on one session's input and judges the run.
static void judge(const std::string& input) {
    if (dialogue_check::readsOf(input).size() > mostValues + 1) return;
    RunOptions options;
    options.input = whole(input);
    options.limit = timePerRun;
    options.instead = [] {
        quillmereMain();
        _exit(99);  // the dialogue never returns
    };
    ProgramRun run = runProgram(options);
    if (run.timedOut) broken("the dialogue did not end by itself in time");
    if (!run.exitedWith(0))
        broken("the dialogue ended with wait status " + std::to_string(run.status));
    std::string wrong = dialogue_check::check(input, run.out);
    if (!wrong.empty()) broken(wrong);
}

__AFL_FUZZ_INIT();

int main() {
    __AFL_INIT();
    const unsigned char* testCase = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(10000)) {
        const char* bytes = reinterpret_cast<const char*>(testCase);
        judge(std::string(bytes, bytes + __AFL_FUZZ_TESTCASE_LEN));
    }
    return 0;
}
