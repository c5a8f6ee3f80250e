/*
 * Tries the two reads of /proc that the service depends on and words the first failure. problem
 * checks the descriptor link first and statm only if that passed, then wraps the reason in one
 * sentence. Both checks open a descriptor for the length of the call and keep nothing.
 */
#include "platform/file/proc_requirements.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file/file_descriptor.hpp"

namespace ewf {

namespace {

// `path` with the system's last error.
std::string failed(const std::string& path) {
    // Call this straight after the failing call, since a later one may change errno.
    return path + ": " + std::strerror(errno);
}

}  // namespace

PROC_REQUIREMENTS::PROC_REQUIREMENTS(std::string root) : root_(std::move(root)) {}

std::optional<std::string> PROC_REQUIREMENTS::problem() const {
    std::optional<std::string> failure = descriptor_link_failure();
    if (!failure) failure = statm_failure();
    if (!failure) return std::nullopt;
    return root_ + " cannot be read (" + *failure +
           "): the import folder's real path and the resident size need it";
}

std::optional<std::string> PROC_REQUIREMENTS::descriptor_link_failure() const {
    const std::string links = root_ + "/self/fd";
    const FILE_DESCRIPTOR any(::open("/", O_PATH | O_CLOEXEC));
    if (!any.is_open()) return failed("/");
    char target[PATH_MAX];
    const std::string link = links + "/" + std::to_string(any.get());
    // Only success counts, so `target` is neither terminated nor used. The reason is built before
    // `any` closes.
    if (::readlink(link.c_str(), target, sizeof target) < 0) return failed(links);
    return std::nullopt;
}

std::optional<std::string> PROC_REQUIREMENTS::statm_failure() const {
    const std::string path = root_ + "/self/statm";
    const FILE_DESCRIPTOR statm(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!statm.is_open()) return failed(path);
    char text[128];
    const ssize_t count = ::read(statm.get(), text, sizeof text);
    if (count < 0) return failed(path);
    // Reading nothing is no error and sets no errno, so the reason is spelled out here.
    if (count == 0) return path + ": it is empty";
    return std::nullopt;
}

}  // namespace ewf
