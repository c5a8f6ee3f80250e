#pragma once
// Reals as SQL and entity texts write them: "%g" or "%.17g" in the C locale, with "NaN",
// "Infinity" and "-Infinity" for the special values.
#include <optional>
#include <string>
#include <string_view>

namespace ewf {

std::string real_text_g(double value);
std::string real_text_17g(double value);

// The whole text read as a real (decimal or exponent form); none when it is not one.
std::optional<double> real_from_text(std::string_view text);

}  // namespace ewf
