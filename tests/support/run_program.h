// Runs the built program as a child process, the way a grader pipes input into it:
// feeds its standard input, collects its standard output, and kills it when a time
// limit passes so that a hang fails a test instead of blocking the suite.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The command that the tests run: the native executable, unless the test binary was given
// another on its command line (node, web/cli.mjs and the WebAssembly module).
inline std::vector<std::string>& programUnderTest() {
#ifdef QUILLMERE_EXE
    static std::vector<std::string> command{QUILLMERE_EXE};
#else
    static std::vector<std::string> command;
#endif
    return command;
}

struct ProgramRun {
    std::string out;                  // standard output, unless a sink took it
    std::vector<std::string> writes;  // each write to standard output, when kept apart
    std::string err;                  // standard error
    int status = -1;                  // as waitpid reports it
    bool timedOut = false;
    rusage usage{};  // the child's, from wait4
    double seconds = 0;

    bool exitedWith(int code) const {
        return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code;
    }
};

struct RunOptions {
    std::vector<std::string> command = programUnderTest();
    std::chrono::milliseconds limit{10000};
    // Fills the next chunk of standard input; returns false when there is no more.
    std::function<bool(std::string&)> input;
    // Receives standard output; by default it is kept in ProgramRun::out.
    std::function<void(std::string_view)> sink;
    // Runs in the child just before exec, after the pipes are in place.
    std::function<void()> inChild;
    // Runs in the child in place of the command: the program's own main, for the fuzzer.
    std::function<void()> instead;
    // Stop reading standard output after this many bytes and close the pipe.
    size_t readAtMost = static_cast<size_t>(-1);
    // Standard output is a socket that keeps each write apart, each landing in
    // ProgramRun::writes; for small sessions, whose writes fit the socket's buffer.
    bool writesApart = false;
};

inline ProgramRun runProgram(RunOptions options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto deadline = started + options.limit;
    auto msLeft = [&] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    };

    // Writing to a child that has stopped reading must fail, not kill the test.
    signal(SIGPIPE, SIG_IGN);
    std::vector<char*> argv;
    for (std::string& word : options.command) argv.push_back(word.data());
    argv.push_back(nullptr);
    int in[2], out[2], err[2];
    const int outOpened = options.writesApart
                              ? socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, out)
                              : pipe2(out, O_CLOEXEC);
    if (pipe2(in, O_CLOEXEC) != 0 || outOpened != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The pipes' own descriptors close at exec, but not for a child that runs in place.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd > 2) close(fd);
        if (options.inChild) options.inChild();
        if (options.instead) options.instead();
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);

    ProgramRun run;
    std::string chunk;
    size_t chunkDone = 0, outputRead = 0;
    bool feeding = true;
    auto nextChunk = [&] {
        chunk.clear();
        chunkDone = 0;
        feeding = options.input && options.input(chunk);
        if (!feeding && in[1] >= 0) {
            close(in[1]);
            in[1] = -1;
        }
    };
    nextChunk();
    std::string buffer(1 << 16, '\0');
    while (out[0] >= 0 || err[0] >= 0) {
        if (feeding && chunkDone == chunk.size()) {
            nextChunk();
            continue;
        }
        pollfd fds[3] = {
            {out[0], POLLIN, 0}, {feeding ? in[1] : -1, POLLOUT, 0}, {err[0], POLLIN, 0}};
        int ready = poll(fds, 3, msLeft());
        if (ready == 0) {
            run.timedOut = true;
            break;
        }
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) {
            ssize_t n = write(in[1], chunk.data() + chunkDone, chunk.size() - chunkDone);
            if (n > 0) chunkDone += n;
            if (n < 0 && errno != EAGAIN) {  // the child stopped reading
                feeding = false;
                close(in[1]);
                in[1] = -1;
            }
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = read(err[0], buffer.data(), buffer.size());
            if (n > 0) run.err.append(buffer.data(), n);
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                close(err[0]);
                err[0] = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = read(out[0], buffer.data(), buffer.size());
            if (n > 0) {
                size_t keep = std::min<size_t>(n, options.readAtMost - outputRead);
                if (options.writesApart) run.writes.emplace_back(buffer.data(), keep);
                if (options.sink)
                    options.sink(std::string_view(buffer.data(), keep));
                else
                    run.out.append(buffer.data(), keep);
                outputRead += keep;
            }
            if (n == 0 || (n < 0 && errno != EAGAIN) || outputRead == options.readAtMost) {
                close(out[0]);
                out[0] = -1;
            }
        }
    }
    for (int fd : {in[1], out[0], err[0]})
        if (fd >= 0) close(fd);

    // Standard output is closed; the child should end by itself, within the limit.
    if (run.timedOut) kill(pid, SIGKILL);
    for (;;) {
        pid_t done = wait4(pid, &run.status, run.timedOut ? 0 : WNOHANG, &run.usage);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (done == 0 && msLeft() == 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
        }
        if (done == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return run;
}

// For inChild: descriptor fd opened on path instead.
inline void redirect(int fd, const char* path, int flags) {
    int opened = open(path, flags);
    dup2(opened, fd);
    close(opened);
}

// Input given whole, as one chunk.
inline std::function<bool(std::string&)> whole(const std::string& input) {
    auto given = std::make_shared<bool>(false);
    return [=](std::string& chunk) {
        if (*given) return false;
        *given = true;
        chunk = input;
        return true;
    };
}

// Input made of one byte repeated up to a size, then a tail, made as it goes and never held
// whole.
inline std::function<bool(std::string&)> streamed(char fill, size_t size, std::string tail) {
    auto sent = std::make_shared<size_t>(0);
    auto done = std::make_shared<bool>(false);
    return [=](std::string& chunk) {
        if (*done) return false;
        if (*sent == size) {
            chunk = tail;
            *done = true;
            return true;
        }
        chunk.assign(std::min<size_t>(1 << 20, size - *sent), fill);
        *sent += chunk.size();
        return true;
    };
}

// Runs check on each input, a few at a time, since each check runs a process or two;
// returns what each said, "" where it passed.
inline std::vector<std::string> checkInParallel(
    const std::vector<std::string>& inputs,
    const std::function<std::string(const std::string&)>& check) {
    std::vector<std::string> findings(inputs.size());
    std::vector<std::thread> workers;
    const size_t workerCount = 4;
    for (size_t w = 0; w < workerCount; w++)
        workers.emplace_back([&, w] {
            for (size_t i = w; i < inputs.size(); i += workerCount) findings[i] = check(inputs[i]);
        });
    for (std::thread& worker : workers) worker.join();
    return findings;
}

// The common case: a whole session's input as one string.
inline ProgramRun runProgram(const std::string& input,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    RunOptions options;
    options.limit = limit;
    options.input = whole(input);
    return runProgram(options);
}
