// The standard streams of the WebAssembly build, laid straight on the WASI descriptors and
// linked beside main.cpp, which stays as it is.
//
// libc++ reads standard input through C stdio, where a failed read looks like the end of
// input; here a failed read sets badbit on std::cin, as it does natively, so the dialogue
// ends with the same status. Output is kept until a flush and then handed to the host in
// one write, so that each flush point of the program is one fd_write. (main.cpp's own
// reader of numbers keeps libc++ from storing every digit it reads.)
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <streambuf>
#include <string>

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

class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor) : descriptor(descriptor) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize size) override {
        pending.append(text, static_cast<size_t>(size));
        return size;
    }

    // One write for everything since the last flush; the host may take it in parts.
    int sync() override {
        size_t done = 0;
        while (done < pending.size()) {
            ssize_t wrote = write(descriptor, pending.data() + done, pending.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) break;
            done += static_cast<size_t>(wrote);
        }
        bool complete = done == pending.size();
        pending.clear();
        return complete ? 0 : -1;
    }

private:
    int descriptor;
    std::string pending;  // written since the last flush
};

// Installed after the library has made its streams. The buffers are never freed: the
// streams use them until the very end of the process.
[[maybe_unused]] const bool installed = [] {
    std::cin.rdbuf(new DescriptorInput(std::cin));
    std::cout.rdbuf(new DescriptorOutput(STDOUT_FILENO));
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
