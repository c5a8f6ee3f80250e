#pragma once
#include <string>
#include <string_view>

#include "platform/web/wsf_output.hpp"

namespace ewf {

// Collects everything written, so tests can compare the exact bytes.
class WSF_STRING_OUTPUT : public WSF_OUTPUT {
  public:
    void write(std::string_view bytes) override { text_.append(bytes); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace ewf
