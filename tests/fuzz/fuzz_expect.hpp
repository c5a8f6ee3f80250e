#pragma once
// A property the fuzz targets hold for every input: when it fails, the input is a finding, so the
// process ends the way libFuzzer records a crash.
#include <sanitizer/common_interface_defs.h>

#include <cstdlib>
#include <string>

namespace ewf::fuzz {

inline void expect(bool holds, const char* property) {
    if (holds) return;
    // Through the sanitizers' report stream, which libFuzzer keeps when it closes standard error.
    __sanitizer_report_error_summary(("fuzz property failed: " + std::string(property)).c_str());
    std::abort();
}

}  // namespace ewf::fuzz
