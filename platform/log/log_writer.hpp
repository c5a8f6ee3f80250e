#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/log/log_priority.hpp"

namespace ewf {

// One output of a logger. It writes a message when the message's priority value is at most
// its level, as one line: UTC time in the default form, " - ", the tag, " - ", the text.
class LOG_WRITER {
  public:
    virtual ~LOG_WRITER() = default;

    log_priority level() const { return level_; }
    void set_level(log_priority level) { level_ = level; }
    bool admits(log_priority priority) const {
        return static_cast<int>(priority) <= static_cast<int>(level_);
    }

    // False for a writer that could not open its output: it is skipped.
    virtual bool is_open() const = 0;

    void write(log_priority priority, std::string_view text);

    static std::string line(log_priority priority, std::string_view text);

  protected:
    virtual void put(const std::string& line) = 0;

  private:
    log_priority level_ = log_priority::debug;
};

// Appends to a file opened for appending. Writers of one path share one open file for the
// process (loggers are made per log call); a file that was removed or replaced since it was
// opened is opened again, so rotation works.
class LOG_FILE_WRITER final : public LOG_WRITER {
  public:
    explicit LOG_FILE_WRITER(const std::string& path);
    LOG_FILE_WRITER(const LOG_FILE_WRITER&) = delete;
    LOG_FILE_WRITER& operator=(const LOG_FILE_WRITER&) = delete;

    bool is_open() const override { return file_ != nullptr; }
    bool has_error() const { return file_ == nullptr; }
    const std::string& path() const { return path_; }

  protected:
    void put(const std::string& line) override;

  private:
    std::string path_;
    std::FILE* file_;
};

class LOG_STDERR_WRITER final : public LOG_WRITER {
  public:
    bool is_open() const override { return true; }

  protected:
    void put(const std::string& line) override;
};

}  // namespace ewf
