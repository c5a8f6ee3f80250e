/*
 * Makes day offsets; an offset outside -1500 to 1500 minutes breaks the invariant.
 */
#include "base/date_offset.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

DATE_OFFSET DATE_OFFSET::make_from_date(const DATE& date, int minutes) {
    DATE_OFFSET result(date, minutes);
    invariant(valid_offset(result.offset_), "valid_offset");
    return result;
}

DATE_OFFSET DATE_OFFSET::make_from_date_time(const DATE_TIME& date_time, int minutes) {
    // The time of day is dropped; the range check happens in `make_from_date`.
    return make_from_date(date_time.date(), minutes);
}

}  // namespace ewf
