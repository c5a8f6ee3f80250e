#include "platform/file/regular_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/core/contract.hpp"
#include "platform/file/file_descriptor.hpp"

namespace ewf {

namespace {

// The link of the kernel's that stands for `descriptor`: it reads as the path of what the
// descriptor refers to, and opening it opens that same file again.
std::string descriptor_link(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// Where the system found what `descriptor` refers to; none when it cannot say in PATH_MAX bytes.
std::optional<std::string> real_path(int descriptor) {
    char target[PATH_MAX + 1];
    const ssize_t length = ::readlink(descriptor_link(descriptor).c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
    return std::string(target, static_cast<std::size_t>(length));
}

// The folder itself, or a path beneath it, name by name.
bool is_at_or_under(const std::filesystem::path& folder, const std::filesystem::path& path) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// The real path of the deepest part of `path` that exists: the longest part before a '/' that
// the system opens, else where the path starts (the folder, or the root).
std::optional<std::string> deepest_existing_real_path(int folder, const std::string& path) {
    for (std::size_t end = path.rfind('/'); end != std::string::npos && end > 0;
         end = path.rfind('/', end - 1)) {
        const FILE_DESCRIPTOR part(::openat(folder, path.substr(0, end).c_str(), O_PATH | O_CLOEXEC));
        if (part.is_open()) return real_path(part.get());
    }
    const FILE_DESCRIPTOR start(::openat(folder, path.starts_with('/') ? "/" : ".", O_PATH | O_CLOEXEC));
    return start.is_open() ? real_path(start.get()) : std::nullopt;
}

}  // namespace

REGULAR_FILE::REGULAR_FILE(const std::string& folder, const std::string& path, std::size_t max_size) {
    // The system would read either name only up to a NUL byte.
    if (folder.find('\0') != std::string::npos || path.find('\0') != std::string::npos) {
        refuse(outcome::unreadable, "the path holds a NUL byte");
        return;
    }
    const FILE_DESCRIPTOR opened_folder(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened_folder.is_open()) {
        refuse(outcome::unreadable, std::string("the folder cannot be opened: ") + std::strerror(errno));
        return;
    }
    // The service checks at start-up that /proc, where the real path is read, can be read.
    const std::optional<std::string> folder_path = real_path(opened_folder.get());
    check(folder_path.has_value(), "folder_real_path_readable");
    open_inside(opened_folder.get(), *folder_path, path, max_size);
}

void REGULAR_FILE::open_inside(int folder, const std::string& folder_path, const std::string& path,
                               std::size_t max_size) {
    // O_PATH opens without reading or acting on anything, a FIFO or a device included.
    const FILE_DESCRIPTOR located(::openat(folder, path.c_str(), O_PATH | O_CLOEXEC));
    if (!located.is_open()) {
        refuse_unopened(errno, folder, folder_path, path);
        return;
    }
    const std::optional<std::string> located_path = real_path(located.get());
    if (!located_path) {
        refuse(outcome::too_long, "the path is too long: its real path has more than " +
                                      std::to_string(PATH_MAX - 1) + " bytes");
        return;
    }
    if (!is_at_or_under(folder_path, *located_path)) {
        refuse(outcome::outside, "");
        return;
    }
    struct stat status {};
    if (::fstat(located.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        refuse(outcome::not_regular, "not a regular file");
        return;
    }
    // Another name of the file may lie outside the folder: the folder would not hold the file.
    if (status.st_nlink > 1) {
        refuse(outcome::hard_linked,
               "the file has more than one hard link: only a file with one link is read");
        return;
    }
    if (static_cast<std::size_t>(status.st_size) > max_size) {
        refuse(outcome::too_large, "larger than " + std::to_string(max_size) + " bytes");
        return;
    }
    // Opened again through the descriptor itself: the file read is the file checked, whatever
    // the path names by now.
    const FILE_DESCRIPTOR readable(
        ::open(descriptor_link(located.get()).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!readable.is_open()) {
        refuse(outcome::unreadable, std::strerror(errno));
        return;
    }
    read_open_file(readable.get(), max_size);
}

void REGULAR_FILE::refuse_unopened(int error, int folder, const std::string& folder_path,
                                   const std::string& path) {
    if (error == ENAMETOOLONG) {
        refuse(outcome::too_long, std::string("the path is too long: ") + std::strerror(error));
    } else if (error != ENOENT && error != ENOTDIR) {
        refuse(outcome::unreadable, std::strerror(error));
    } else if (const std::optional<std::string> existing = deepest_existing_real_path(folder, path);
               !existing || !is_at_or_under(folder_path, *existing)) {
        // A path that names no file and whose existing part lies outside: whether the rest exists
        // there is not told.
        refuse(outcome::outside, "");
    } else {
        refuse(outcome::missing, std::strerror(error));
    }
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
