// Format code strings and date-time texts: input line 1 is a format code, line 2 a text read with
// it and with the API formats, and the bytes after it the amounts of calendar arithmetic on what
// was read. A format that tokenizes works; reading answers the validity test; what is read writes
// back, exactly so under the fixed-width API formats; arithmetic ends in a result or in its range
// precondition.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_expect.hpp"
#include "fuzz_input.hpp"
#include "platform/core/contract.hpp"
#include "platform/time/date.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/date_time_format.hpp"

namespace {

using ewf::DATE_TIME;
using ewf::DATE_TIME_FORMAT;
using ewf::fuzz::expect;
using ewf::fuzz::next_line;

std::int64_t amount(std::string_view& input) {
    std::int64_t value = 0;
    const std::size_t taken = input.size() < sizeof value ? input.size() : sizeof value;
    std::memcpy(&value, input.data(), taken);
    input.remove_prefix(taken);
    return value;
}

// The calendar arithmetic an import or a series does; out of range ends in the precondition.
template <typename Operation>
void within_range(Operation&& operation) {
    try {
        operation();
    } catch (const ewf::CONTRACT_VIOLATION& violation) {
        expect(violation.tag() == "result_in_range", "arithmetic fails only its range precondition");
    }
}

void arithmetic(const DATE_TIME& value, std::string_view amounts) {
    const std::int64_t days = amount(amounts);
    const std::int64_t minutes = amount(amounts);
    const auto months = static_cast<int>(amount(amounts));
    within_range([&] { (void)value.add_days(days); });
    within_range([&] { (void)value.add_minutes(minutes); });
    within_range([&] { (void)value.add_hours(minutes); });
    within_range([&] { (void)value.add_seconds(days); });
    within_range([&] { (void)value.add_months(months); });
    within_range([&] { (void)value.add_years(months); });
    within_range([&] { (void)value.date().add_days(days); });
    const DATE_TIME whole(value.date(), value.hour(), value.minute(), value.second());
    expect(DATE_TIME::from_epoch_seconds(whole.to_epoch_seconds()) == whole, "epoch seconds round-trip");
    (void)value.date().day_of_week();
}

void read_with(const DATE_TIME_FORMAT& format, std::string_view text, std::string_view amounts,
               bool fixed_width) {
    const bool valid = format.is_valid_date_time(text);
    expect(format.is_valid_date(text) == valid, "date and date-time validity agree");
    if (!valid) return;
    const DATE_TIME value = format.parse_date_time(text);
    expect(format.parse_date(text) == value.date(), "the date is the date-time's day");
    const std::string written = format.format(value);
    if (fixed_width) expect(written == text, "a fixed-width text writes back as read");
    arithmetic(value, amounts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view code = next_line(input);
    const std::string_view text = next_line(input);
    const std::string_view amounts = input;

    static const DATE_TIME_FORMAT api_date_time("YYYY-[0]MM-[0]DD [0]hh:[0]mi:[0]ss");
    static const DATE_TIME_FORMAT api_date("YYYY-[0]MM-[0]DD");
    read_with(api_date_time, text, amounts, true);
    read_with(api_date, text, amounts, true);
    read_with(ewf::default_date_time_format(), text, amounts, false);

    if (!DATE_TIME_FORMAT::is_valid_format(code)) return 0;
    const DATE_TIME_FORMAT format(code);
    expect(format.code() == code, "a format keeps its code");
    read_with(format, text, amounts, false);
    (void)format.format(DATE_TIME(1970, 1, 1));
    (void)format.format(DATE_TIME(9999, 12, 31, 23, 59, 59, 999));
    return 0;
}
