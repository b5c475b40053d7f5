// Loaded with LD_PRELOAD into the program under test: the first write to standard output
// of at least QUILLMERE_FAIL_WRITE bytes fails, once, with EAGAIN, as a full non-blocking
// pipe would fail it; every other write goes through. libstdc++ writes with write and
// writev, libc++ through stdio's fwrite, so all three are taken.
#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool failsNow(int descriptor, size_t size) {
    static bool failed = false;
    static const char* atLeast = std::getenv("QUILLMERE_FAIL_WRITE");
    if (failed || descriptor != STDOUT_FILENO || atLeast == nullptr ||
        size < std::strtoul(atLeast, nullptr, 10))
        return false;
    failed = true;
    errno = EAGAIN;
    return true;
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    return failsNow(descriptor, size) ? -1 : next(descriptor, data, size);
}

extern "C" ssize_t writev(int descriptor, const iovec* parts, int count) {
    static const auto next = real<ssize_t (*)(int, const iovec*, int)>("writev");
    size_t size = 0;
    for (int i = 0; i < count; i++) size += parts[i].iov_len;
    return failsNow(descriptor, size) ? -1 : next(descriptor, parts, count);
}

extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
    static const auto next = real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    return failsNow(fileno(file), size * count) ? 0 : next(data, size, count, file);
}
