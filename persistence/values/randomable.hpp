#pragma once
// Value types that can be made at random. Each heir provides its own creation
// `static Self make_random()`; C++ has no abstract static members, so this is a marker only.

namespace ewf {

class RANDOMABLE {
  protected:
    RANDOMABLE() = default;
    ~RANDOMABLE() = default;
};

}  // namespace ewf
