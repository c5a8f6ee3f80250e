#pragma once
// The open file of one log path, shared by every writer of that path in the process (one
// thread per process). It is opened once; a line is appended to the file the path names at
// the time, so a file that was moved away or replaced is opened again, and a failed write is
// tried once more on a file opened anew.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace ewf {

class LOG_FILE {
  public:
    // The file of `path`, opened for appending unless it is open already.
    static LOG_FILE& of(const std::string& path);

    LOG_FILE(const LOG_FILE&) = delete;
    LOG_FILE& operator=(const LOG_FILE&) = delete;
    ~LOG_FILE();

    const std::string& path() const { return path_; }
    bool is_open() const { return descriptor_ >= 0; }
    // Open, and the path still names the open file.
    bool is_current() const;

    // Closes and opens the path again; false when it cannot be opened.
    bool reopen();
    // Appends `line` with one write; false when it could not be written.
    bool append(std::string_view line);

    explicit LOG_FILE(std::string path);

  private:
    bool put(std::string_view line);

    std::string path_;
    int descriptor_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace ewf
