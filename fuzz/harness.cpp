// Fuzzing harness. AFL++ gives it one session's input after another (in persistent
// mode; run by hand it reads one from standard input); it runs the dialogue on each in
// a forked child, with the child's standard input and output
// set up as a grader's pipe would be, and turns every broken promise into a crash that
// AFL++ records: a child that crashes, runs past its time, exits with any status but 0,
// or writes a dialogue that the invariant checker rejects.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue_check.h"

int quillmereMain();

// The output of a session grows with the cube of its length; past this many values a
// session says nothing that shorter ones do not, and would only be slow to judge.
const size_t mostValues = 300;
const int secondsPerRun = 5;

[[noreturn]] static void broken(const std::string& what) {
    std::fprintf(stderr, "quillmere_fuzz: %s\n", what.c_str());
    std::abort();
}

// Runs the dialogue on one session's input and judges the run.
static void judge(const std::string& input) {
    if (dialogue_check::readsOf(input).size() > mostValues + 1) return;

    int in = memfd_create("session", 0), out[2];
    if (in < 0 || pipe(out) != 0) broken("no descriptors");
    if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        lseek(in, 0, SEEK_SET) != 0)
        broken("cannot stage the input");
    pid_t child = fork();
    if (child == 0) {
        dup2(in, 0);
        dup2(out[1], 1);
        close(in);
        close(out[0]);
        close(out[1]);
        quillmereMain();
        _exit(99);  // the dialogue never returns
    }
    close(in);
    close(out[1]);

    std::string output;
    char block[1 << 16];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(secondsPerRun);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            kill(child, SIGKILL);
            broken("the dialogue did not end by itself within " + std::to_string(secondsPerRun) +
                   " s");
        }
        ssize_t n = read(out[0], block, sizeof block);
        if (n <= 0) break;
        output.append(block, n);
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        broken("the dialogue ended with wait status " + std::to_string(status));
    std::string wrong = dialogue_check::check(input, output);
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
