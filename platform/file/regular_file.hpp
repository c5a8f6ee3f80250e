#pragma once
// Reads a whole file that must be a regular file of a bounded size. Anything else (a missing
// path, a directory, a FIFO, a device, a symbolic link, a file that cannot be opened, or one
// larger than the bound) is refused before its content is read: nothing waits on a FIFO or
// reads a device, and a link is not followed.
#include <cstddef>
#include <string>
#include <string_view>

namespace ewf {

class REGULAR_FILE {
  public:
    enum class outcome { read, missing, not_regular, unreadable, too_large };

    // Reads the file at `path` whole when it is a readable regular file of at most `max_size`
    // bytes.
    REGULAR_FILE(const std::string& path, std::size_t max_size);

    outcome result() const { return result_; }
    bool is_read() const { return result_ == outcome::read; }
    // The content, once read.
    const std::string& text() const { return text_; }
    // Why the file was refused, from the system's error where there is one ("" when read).
    const std::string& reason() const { return reason_; }

  private:
    void refuse(outcome why, std::string reason);
    void read_open_file(int descriptor, std::size_t max_size);

    outcome result_ = outcome::read;
    std::string text_;
    std::string reason_;
};

}  // namespace ewf
