#pragma once
// The outputs every logger of the process writes to, in this order: "system.log" in the working
// directory, standard error, and the configured log file. They are set up once per process from
// the configuration (its first use reads the configuration file); a file is opened when a line
// first goes to it and opened again when it was moved away or a write to it failed.
#include <optional>
#include <string>
#include <string_view>

#include "platform/log/log_priority.hpp"
#include "platform/log/log_writer.hpp"

namespace ewf {

class ZEM_LOG_OUTPUTS {
  public:
    // Made on first use; fails like the configuration while that cannot be read.
    static ZEM_LOG_OUTPUTS& instance();

    ZEM_LOG_OUTPUTS(const ZEM_LOG_OUTPUTS&) = delete;
    ZEM_LOG_OUTPUTS& operator=(const ZEM_LOG_OUTPUTS&) = delete;

    log_priority configured_level() const { return configured_level_; }
    const std::string& configured_path() const { return configured_path_; }

    // True when the configured log file is open and still under its path; otherwise prepares
    // its folder and opens it again, and says whether that worked.
    bool app_file_ready();
    LOG_FILE_WRITER& app_file_writer();

    // Writes `text` (coloured) as one line to every output whose `level` admits `priority`.
    void write(log_priority priority, log_priority level, std::string_view text);

  private:
    ZEM_LOG_OUTPUTS(log_priority level, std::string path);

    log_priority configured_level_;
    std::string configured_path_;
    std::optional<LOG_FILE_WRITER> system_log_;
    LOG_STDERR_WRITER standard_error_;
    std::optional<LOG_FILE_WRITER> app_file_;
};

}  // namespace ewf
