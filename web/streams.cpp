// The standard streams of the WebAssembly build, laid straight on the WASI descriptors and
// linked beside main.cpp, which stays as it is.
//
// libc++ reads standard input through C stdio; here std::cin reads the descriptor itself,
// and a failed read sets badbit on it, as libstdc++ does natively, so the dialogue ends with
// the same status. (main.cpp's own reader of numbers keeps libc++ from storing every digit
// it reads, and its own output buffer makes each flush point one fd_write.)
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <streambuf>

namespace {

class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(std::istream& owner) : owner(owner) {}

protected:
    int_type underflow() override {
        for (;;) {
            ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got > 0) {
                setg(buffer, buffer, buffer + got);
                return traits_type::to_int_type(*gptr());
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) owner.setstate(std::ios::badbit);
            return traits_type::eof();
        }
    }

private:
    std::istream& owner;  // the stream whose state reports a read error
    char buffer[1 << 16];
};

// Installed after the library has made its streams. The buffer is never freed: the
// stream uses it until the very end of the process.
[[maybe_unused]] const bool installed = [] {
    std::cin.rdbuf(new DescriptorInput(std::cin));
    return true;
}();

}  // namespace

// Where the host saves the call stack while a read waits for input, in the layout that
// binaryen's asyncify expects: where the saved stack ends so far, where the room ends, then
// the room. The link exports its address to the host.
struct WaitingReadStack {
    char* saved;
    char* end;
    char room[16 * 1024];
};
extern "C" WaitingReadStack quillmere_waiting_read;
WaitingReadStack quillmere_waiting_read = {
    quillmere_waiting_read.room,
    quillmere_waiting_read.room + sizeof quillmere_waiting_read.room,
    {}};
