#pragma once
// Reads a whole file that must lie inside a folder and be a regular file of a bounded size.
//
// Inside or outside is decided by the file that is actually opened, never by how its path is
// spelled: the path (a relative one taken from the folder) is opened by the system, which
// follows its links and ".." itself, without reading anything (O_PATH), and the real path of
// what it opened must be the folder's real path or lie under it. So a link or a folder swapped in
// while the path is checked cannot lead outside, and a name that does not exist ends the path,
// whatever follows it. A path that opens nothing is told missing only when the deepest part of it
// that exists lies inside; otherwise it is refused as outside, so that nothing is told of what
// exists outside. Only then is the opened file looked at: anything but a regular file of at most
// the bound with a single name (a directory, a FIFO, a device, a hard link to a file that may lie
// outside, a file that cannot be read) is refused before its content is read; the content is read
// through the very file that was checked.
#include <cstddef>
#include <string>

namespace ewf {

class REGULAR_FILE {
  public:
    enum class outcome { read, missing, outside, too_long, not_regular, hard_linked, unreadable, too_large };

    REGULAR_FILE(const std::string& folder, const std::string& path, std::size_t max_size);

    outcome result() const { return result_; }
    bool is_read() const { return result_ == outcome::read; }
    // The content, once read.
    const std::string& text() const { return text_; }
    // Why the file was refused, from the system's error where there is one ("" when read; "" for
    // `outside`, which callers word themselves).
    const std::string& reason() const { return reason_; }

  private:
    void open_inside(int folder, const std::string& folder_path, const std::string& path,
                     std::size_t max_size);
    void refuse_unopened(int error, int folder, const std::string& folder_path, const std::string& path);
    void read_open_file(int descriptor, std::size_t max_size);
    void refuse(outcome why, std::string reason);

    outcome result_ = outcome::read;
    std::string text_;
    std::string reason_;
};

}  // namespace ewf
