#pragma once
// Where a contract is written: std::source_location where the compiler provides it, otherwise the
// same interface from the builtins that clang and GCC both have (clang 14, which the fuzz targets
// are built with, has no std::source_location with this standard library).
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace ewf {

#if defined(__cpp_lib_source_location)
using code_location = std::source_location;
#else
class code_location {
  public:
    static constexpr code_location current(const char* file = __builtin_FILE(),
                                           const char* function = __builtin_FUNCTION(),
                                           unsigned line = __builtin_LINE()) noexcept {
        code_location where;
        where.file_ = file;
        where.function_ = function;
        where.line_ = line;
        return where;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

  private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

}  // namespace ewf
