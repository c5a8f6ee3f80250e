#pragma once
// Where a pushed response goes: the FastCGI stream in production, a string in tests.
#include <string_view>

namespace ewf {

class WSF_OUTPUT {
  public:
    virtual ~WSF_OUTPUT() = default;
    virtual void write(std::string_view bytes) = 0;
};

}  // namespace ewf
