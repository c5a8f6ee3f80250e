/*
 * Passes response bytes to a libfcgi stream; the pointer is checked once, on construction, and the
 * stream is neither flushed nor closed here.
 */
#include "platform/web/wsf_fcgi_output.hpp"

#include <fcgiapp.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "platform/core/contract.hpp"

namespace ewf {

WSF_FCGI_OUTPUT::WSF_FCGI_OUTPUT(FCGX_Stream* stream) : stream_(stream) {
    require(stream != nullptr, "stream_attached");
}

void WSF_FCGI_OUTPUT::write(std::string_view bytes) {
    // FCGX_PutStr takes an int length: write very large bodies in pieces.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), INT_MAX);
        const int written = FCGX_PutStr(bytes.data(), static_cast<int>(piece), stream_);
        // A short count is a failure as much as -1 is; pieces already handed over are not taken
        // back.
        if (written < 0 || static_cast<std::size_t>(written) != piece) {
            throw std::runtime_error("FastCGI output failed");
        }
        bytes.remove_prefix(piece);
    }
}

}  // namespace ewf
