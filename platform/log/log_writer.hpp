#pragma once
#include <string>
#include <string_view>

#include "platform/log/log_file.hpp"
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

    // False for a writer that could not open its output.
    virtual bool is_open() const = 0;

    // Writes one line of `text` when the level admits `priority`. A writer whose output is not
    // open tries to open it again, and is skipped when that fails.
    void write(log_priority priority, std::string_view text);
    // Writes a line made by `line`, whatever the level.
    void write_line(const std::string& line);

    static std::string line(log_priority priority, std::string_view text);

  protected:
    virtual bool ready() { return is_open(); }
    virtual void put(const std::string& line) = 0;

  private:
    log_priority level_ = log_priority::debug;
};

// Appends to a file opened for appending. Writers of one path share its open file for the
// process; a file that was removed or replaced since it was opened is opened again, so
// rotation works.
class LOG_FILE_WRITER final : public LOG_WRITER {
  public:
    explicit LOG_FILE_WRITER(const std::string& path) : file_(&LOG_FILE::of(path)) {}

    bool is_open() const override { return file_->is_open(); }
    bool has_error() const { return !file_->is_open(); }
    const std::string& path() const { return file_->path(); }
    // Open, and the path still names the open file.
    bool is_current() const { return file_->is_current(); }
    bool reopen() { return file_->reopen(); }

  protected:
    bool ready() override { return file_->is_open() || file_->reopen(); }
    void put(const std::string& line) override { file_->append(line); }

  private:
    LOG_FILE* file_;
};

class LOG_STDERR_WRITER final : public LOG_WRITER {
  public:
    bool is_open() const override { return true; }

  protected:
    void put(const std::string& line) override;
};

}  // namespace ewf
