/*
 * Appends lines to log files through one shared object per path. append first checks that the path
 * still leads to the open file, by the device and inode that reopen recorded, and then lets put
 * write; if either fails, it reopens the path and tries once more.
 */
#include "platform/log/log_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <unordered_map>

namespace ewf {

LOG_FILE& LOG_FILE::of(const std::string& path) {
    // Never destroyed: loggers may write during static destruction.
    static auto* const files = new std::unordered_map<std::string, std::unique_ptr<LOG_FILE>>;
    // Entries are never removed, so the returned reference stays valid for the life of the
    // process. The key is the path's text: two spellings of one file get two entries.
    std::unique_ptr<LOG_FILE>& file = (*files)[path];
    if (!file) file = std::make_unique<LOG_FILE>(path);
    if (!file->is_open()) file->reopen();
    return *file;
}

LOG_FILE::LOG_FILE(std::string path) : path_(std::move(path)) {}

LOG_FILE::~LOG_FILE() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool LOG_FILE::reopen() {
    if (descriptor_ >= 0) ::close(descriptor_);
    // Cleared first, so that a failed open or fstat does not leave the former file's identity
    // behind.
    device_ = 0;
    inode_ = 0;
    // As fopen "a" makes it; every line goes to the end, whoever else appends.
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat opened {};
    if (descriptor_ >= 0 && ::fstat(descriptor_, &opened) == 0) {
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
    }
    return descriptor_ >= 0;
}

bool LOG_FILE::is_current() const {
    struct stat now {};
    return is_open() && ::stat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_;
}

bool LOG_FILE::put(std::string_view line) {
    while (!line.empty()) {
        const ssize_t written = ::write(descriptor_, line.data(), line.size());
        // A signal interrupted the call before anything was written; a partial write instead
        // shortens `line` below and goes round again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        line.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool LOG_FILE::append(std::string_view line) {
    if (is_current() && put(line)) return true;
    return reopen() && put(line);
}

}  // namespace ewf
