#pragma once
#include <string_view>

#include "platform/web/wsf_output.hpp"

struct FCGX_Stream;  // from fcgiapp.h, kept out of this header

namespace ewf {

// Writes to a libfcgi output stream (FCGX_PutStr); a failed write throws std::runtime_error.
class WSF_FCGI_OUTPUT : public WSF_OUTPUT {
  public:
    explicit WSF_FCGI_OUTPUT(FCGX_Stream* stream);
    void write(std::string_view bytes) override;

  private:
    FCGX_Stream* stream_;
};

}  // namespace ewf
