#include "persistence/values/randomizer.hpp"

#include "persistence/values/pseudo_random_sequence.hpp"
#include "persistence/values/randomized_strings.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {

// Random dates stay within about ten years from today, so they are always valid dates.
constexpr std::int64_t random_days_span = 3651;

// Today (UTC) moved forward by the first `steps` values of the fixed-seed sequence, each taken
// as a number of days below the span.
DATE random_date(int steps) {
    DATE day = DATE_TIME::now_utc().date();
    PSEUDO_RANDOM_SEQUENCE sequence;
    for (int i = 0; i < steps; ++i) {
        if (i > 0) sequence.forth();
        day = day.add_days(sequence.item() % random_days_span);
    }
    return day;
}

}  // namespace

FIELD_VALUE RANDOMIZER::random_from_any_to_any(const FIELD_VALUE& value) const {
    if (std::holds_alternative<std::string>(value)) return RANDOMIZED_STRINGS().token();
    // A date-time field's setter takes only date-times (a date fails its conversion), so the
    // random day is given as a date-time at midnight.
    if (std::holds_alternative<DATE_TIME>(value)) return DATE_TIME(random_date(2));
    if (std::holds_alternative<DATE>(value)) return random_date(1);
    if (std::holds_alternative<WATT>(value)) return WATT::make_random();
    check(false, "unimplemented");
    return value;
}

}  // namespace ewf
