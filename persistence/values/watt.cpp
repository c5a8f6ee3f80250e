/*
 * Makes whole-watt powers from integers, the fixed sequence or kilowatt text, and writes them as
 * text. Each creator ends in `set_item`, which refuses a negative amount.
 */
#include "persistence/values/watt.hpp"

#include <cmath>

#include "persistence/values/pseudo_random_sequence.hpp"
#include "persistence/values/real_text.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

WATT WATT::make_from_integer_64(std::int64_t watts) {
    WATT value;
    value.set_item(watts);
    return value;
}

WATT WATT::make_random() {
    WATT value;
    value.set_item(PSEUDO_RANDOM_SEQUENCE().item());
    return value;
}

WATT WATT::make_from_kw_string(std::string& kilowatts) {
    WATT value;
    // Must come before `front()`, which is undefined on an empty text.
    require(!kilowatts.empty(), "valid_index");
    if (kilowatts.front() == '-') {
        value.logger().write_warning(
            "make_from_kw_string: given value is negative, transforming it but strange:" +
            bounded_echo(kilowatts));
        // Only one sign goes: "-1.5" becomes 1500 W, while "--1.5" still reads as -1.5 and is
        // refused by `set_item`.
        kilowatts.erase(0, 1);
    }
    std::optional<double> read = real_from_text(kilowatts);
    require(read.has_value(), "represents_a_real");
    // The figure is defined in 32-bit arithmetic: single watts are lost above 2^24.
    float kw = static_cast<float>(*read);
    // The cast further down drops the fraction: "0.0015" gives 1.5 and is stored as 1 W.
    float watts = kw * 1000.0f;
    bool representable =
        std::isfinite(watts) && watts >= -9.2233720368547758e18f && watts < 9.2233720368547758e18f;
    // Must precede the cast, which is undefined for NaN, infinities and figures outside 64 bits;
    // 2^63 itself is already too large.
    require(representable, "valid_value (v)");
    value.set_item(static_cast<std::int64_t>(watts));
    return value;
}

std::string WATT::out() const {
    std::string text = std::to_string(item());
    ensure(!text.empty(), "out_not_void");
    return text;
}

}  // namespace ewf
