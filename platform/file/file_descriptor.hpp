#pragma once
// An open file descriptor, closed when it goes: no refusal path can leak one.
#include <unistd.h>

namespace ewf {

class FILE_DESCRIPTOR {
  public:
    explicit FILE_DESCRIPTOR(int descriptor) : descriptor_(descriptor) {}
    ~FILE_DESCRIPTOR() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    FILE_DESCRIPTOR(const FILE_DESCRIPTOR&) = delete;
    FILE_DESCRIPTOR& operator=(const FILE_DESCRIPTOR&) = delete;

    bool is_open() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

}  // namespace ewf
