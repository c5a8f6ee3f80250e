#pragma once
// The two arguments of a file import as a client sends them, the file's path and the key of the
// entity that takes the readings, bounded before anything is read: each reading's name carries
// both, so an unbounded argument would be copied into every reading, statement and answer.
#include <cstddef>
#include <string>
#include <vector>

#include "base/zem_error.hpp"

namespace ewf {

class IMPORT_ARGUMENTS {
  public:
    // "-2147483648": no longer text names a 32-bit key, although leading zeros would read as one.
    static constexpr std::size_t max_key_text = 11;
    static constexpr std::size_t max_path = 1024;

    // The INVALID_REQUEST refusing `arguments` (the path, then the key), or null when both are
    // within their bounds. Precondition "two_arguments".
    static ZEM_ERROR_REF refusal(const std::vector<std::string>& arguments);
};

}  // namespace ewf
