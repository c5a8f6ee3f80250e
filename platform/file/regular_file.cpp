#include "platform/file/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ewf {

REGULAR_FILE::REGULAR_FILE(const std::string& path, std::size_t max_size) {
    // Looked at before opening: opening a FIFO or a device can block or act on the device. A
    // symbolic link at the end of the path is not followed: callers name the file itself.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        const int error = errno;
        refuse(error == ENOENT || error == ENOTDIR ? outcome::missing : outcome::unreadable,
               std::strerror(error));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(outcome::not_regular, "not a regular file");
        return;
    }
    if (static_cast<std::size_t>(status.st_size) > max_size) {
        refuse(outcome::too_large, "larger than " + std::to_string(max_size) + " bytes");
        return;
    }
    // Non-blocking, in case the path was replaced by something else since it was looked at.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (descriptor < 0) {
        const int error = errno;
        refuse(error == ELOOP ? outcome::not_regular : outcome::unreadable,
               error == ELOOP ? "not a regular file" : std::strerror(error));
        return;
    }
    read_open_file(descriptor, max_size);
    ::close(descriptor);
}

void REGULAR_FILE::read_open_file(int descriptor, std::size_t max_size) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        refuse(outcome::not_regular, "not a regular file");
        return;
    }
    text_.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            refuse(outcome::unreadable, std::strerror(errno));
            return;
        }
        // A file that grows while it is read is held to the same bound.
        if (text_.size() + static_cast<std::size_t>(count) > max_size) {
            refuse(outcome::too_large, "larger than " + std::to_string(max_size) + " bytes");
            return;
        }
        text_.append(buffer, static_cast<std::size_t>(count));
    }
}

void REGULAR_FILE::refuse(outcome why, std::string reason) {
    result_ = why;
    reason_ = std::move(reason);
    text_.clear();
    text_.shrink_to_fit();
}

}  // namespace ewf
