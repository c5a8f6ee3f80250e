#include "platform/log/log_writer.hpp"

#include <sys/stat.h>

#include <unordered_map>

#include "platform/time/date_time.hpp"
#include "platform/time/date_time_format.hpp"

namespace ewf {

std::string LOG_WRITER::line(log_priority priority, std::string_view text) {
    std::string result = default_date_time_format().format(DATE_TIME::now_utc());
    result += " - ";
    result += log_priority_tag(priority);
    result += " - ";
    result += text;
    if (result.empty() || result.back() != '\n') result += '\n';
    return result;
}

void LOG_WRITER::write(log_priority priority, std::string_view text) {
    if (is_open() && admits(priority)) put(line(priority, text));
}

namespace {
struct open_log_file {
    std::FILE* file = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
};

// The open file of `path`, reopened when the path no longer names the file that is open.
std::FILE* shared_log_file(const std::string& path) {
    static std::unordered_map<std::string, open_log_file> files;  // one thread per process
    open_log_file& entry = files[path];
    struct stat now {};
    bool same = entry.file != nullptr && ::stat(path.c_str(), &now) == 0 && now.st_dev == entry.device &&
                now.st_ino == entry.inode;
    if (same) return entry.file;
    if (entry.file != nullptr) std::fclose(entry.file);
    entry = {};
    entry.file = std::fopen(path.c_str(), "a");
    struct stat opened {};
    if (entry.file != nullptr && ::fstat(::fileno(entry.file), &opened) == 0) {
        entry.device = opened.st_dev;
        entry.inode = opened.st_ino;
    }
    return entry.file;
}
}  // namespace

LOG_FILE_WRITER::LOG_FILE_WRITER(const std::string& path) : path_(path), file_(shared_log_file(path)) {}

void LOG_FILE_WRITER::put(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void LOG_STDERR_WRITER::put(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ewf
