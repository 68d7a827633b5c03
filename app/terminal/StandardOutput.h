#pragma once
// Standard output written straight to its file descriptor, so that a write
// that fails (a full disk, /dev/full, a closed standard output) is known
// with its reason and reported before the tool ends, never lost in silence.

#include <array>
#include <iosfwd>
#include <streambuf>

namespace pw {

class DescriptorOutput : public std::streambuf {
public:
    // fd < 0 stands for a closed standard output: every write fails (EBADF).
    explicit DescriptorOutput(int fd);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first write that failed, 0 while none has. After a
    // failure nothing more is written.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeAll(const char* data, std::size_t size);
    bool flushBuffer();

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

// Opens /dev/null on standard input, output or error where one is closed,
// so that no file the tool opens later takes its number. Returns which of
// the three were closed.
std::array<bool, 3> reserveStandardDescriptors();

// After a command: flushes out and checks that everything reached it. When
// it did not, says so on err ("warrior: write error: No space left on
// device"; nothing for a broken pipe, whose reader has gone) and returns
// kExitWriteError in place of a success; otherwise returns status.
int finishOutput(int status, std::ostream& out, const DescriptorOutput& buffer, std::ostream& err);

}  // namespace pw
