/*
 * Reads a small file whole into a string through one descriptor: open, check type and size with
 * fstat, then read to the end of the file or one byte past the limit. The checks ask the open
 * descriptor, not the path, so they hold for the very file that is read even if the path is
 * replaced meanwhile.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tallyhop {
namespace {

Error file_error(const std::string& path, const std::string& reason) {
    return make_error("cannot read " + path + ": " + reason);
}

// Owns the descriptor, so every early return below closes it. Copying is deleted because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

Result<std::string> read_regular_file(const std::string& path, std::size_t largest,
                                      FileLinks links) {
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == FileLinks::refuse) {
        flags |= O_NOFOLLOW;
    }
    const Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        // O_NOFOLLOW reports a link in the file's place as ELOOP.
        return file_error(path, errno == ELOOP && links == FileLinks::refuse
                                    ? "a symbolic link is not followed"
                                    : std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return file_error(path, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return file_error(path, "not a regular file");
    }
    const auto too_large = file_error(path, "larger than " + std::to_string(largest) + " bytes");
    // Refuses on the reported size before a buffer is allocated.
    if (static_cast<std::size_t>(status.st_size) > largest) {
        return too_large;
    }
    // One byte more than allowed tells a file that grew since fstat.
    std::string text(largest + 1, '\0');
    std::size_t count = 0;
    // A read may return fewer bytes than asked, hence the loop. With `largest` 100 the buffer
    // holds 101 bytes: a file of 100 ends on a read of 0, one grown to 150 stops at 101 and is
    // refused.
    while (count < text.size()) {
        const ssize_t got = ::read(file.get(), text.data() + count, text.size() - count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return file_error(path, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    if (count > largest) {
        return too_large;
    }
    text.resize(count);
    return text;
}

}  // namespace tallyhop
