/*
 * A stream buffer gathers output in a 64 KiB array and writes it straight to a file descriptor,
 * keeping the errno of the first write that fails. Once an error is kept, nothing more is written.
 * finishOutput turns that error into a message and an exit status. reserveStandardDescriptors
 * keeps descriptors 0 to 2 occupied.
 */
#include "StandardOutput.h"

#include "WarriorTool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <unistd.h>

namespace pw {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::writeAll(const char* data, std::size_t size)
{
    if (error_ != 0)
        return false;
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        // A write interrupted by a signal is retried. A write that reports zero bytes is taken as
        // a full device (ENOSPC), so the loop cannot spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error_ = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

bool DescriptorOutput::flushBuffer()
{
    const std::size_t pending = std::size_t(pptr() - pbase());
    // The put area is reset before writing, so after a failure the pending bytes are dropped
    // rather than kept for a retry.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return pending == 0 || writeAll(buffer_.data(), pending);
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c)
{
    if (!flushBuffer())
        return traits_type::eof();
    // An end-of-file argument only asks for a flush; otherwise the now-empty buffer has room for
    // c.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count)
{
    const auto room = epptr() - pptr();
    if (count <= room) {
        std::memcpy(pptr(), text, std::size_t(count));
        pbump(int(count));
        return count;
    }
    // Text longer than the free room is written straight from the caller after the pending bytes,
    // which keeps their order. Returning 0 lets the stream mark itself bad.
    if (!flushBuffer() || !writeAll(text, std::size_t(count)))
        return 0;
    return count;
}

int DescriptorOutput::sync() { return flushBuffer() ? 0 : -1; }

std::array<bool, 3> reserveStandardDescriptors()
{
    std::array<bool, 3> closed{};
    for (int fd = 0; fd < 3; ++fd) {
        // Only a descriptor for which F_GETFD fails with EBADF is treated as closed; any other
        // outcome leaves it alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed[std::size_t(fd)] = true;
        // open() gives the lowest free number: this one, as the lower ones are open.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // If open() returns another number, dup2 moves that descriptor onto fd.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return closed;
}

int finishOutput(int status, std::ostream& out, const DescriptorOutput& buffer, std::ostream& err)
{
    out.flush();
    if (buffer.error() == 0 && out.good())
        return status;
    // A broken pipe stays silent. A bad stream with no recorded errno is reported as EIO.
    if (buffer.error() != EPIPE)
        err << "warrior: write error: " << std::strerror(buffer.error() != 0 ? buffer.error() : EIO) << "\n";
    // An earlier failure status is kept; only a success turns into kExitWriteError.
    return status == kExitOk ? kExitWriteError : status;
}

}  // namespace pw
