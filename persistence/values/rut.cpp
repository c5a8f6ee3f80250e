/*
 * Makes tax numbers and checks their shape, before construction in `make_from_string_8` and
 * through the invariant in the constructor.
 */
#include "persistence/values/rut.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

RUT::RUT(std::string text) : text_(std::move(text)) {
    check_invariant();
}

RUT RUT::make_from_string_8(const std::string& s) {
    require(is_valid_string(s), "valid_v");
    return RUT(s);
}

bool RUT::is_valid_string(std::string_view s) {
    if (s.empty()) return true;
    // The size is compared first, so index 8 is always within the text.
    return s.size() == 10 && s[8] == '-';
}

void RUT::check_invariant() const {
    invariant(is_empty() || is_valid_string(to_string_8()),
              "not is_empty implies is_valid_string (to_string_8)");
}

}  // namespace ewf
