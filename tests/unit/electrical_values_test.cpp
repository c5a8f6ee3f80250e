/*
 * Exercises the electrical value types through their factories, text forms and comparisons.
 * Amounts are built from numbers or, for watts, from a kilowatt text, and read back with out or
 * item. Refused input is observed through violated_tag, which yields the tag of the broken
 * contract, and the warning for a negative kilowatt text is read from a log capture.
 */
#include <gtest/gtest.h>

#include <limits>

#include "persistence/values/ampere.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "persistence/values/volt.hpp"
#include "persistence/values/watt.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"

namespace ewf {
namespace {

TEST(ElectricalValuesTest, FreshValuesHoldZero) {
    EXPECT_EQ(WATT().out(), "0");
    EXPECT_EQ(K_WATT_H().out(), "0");
    EXPECT_EQ(VOLT().out(), "0");
    EXPECT_EQ(AMPERE().out(), "0");
}

TEST(ElectricalValuesTest, TextForms) {
    EXPECT_EQ(WATT::make_from_integer_64(9223372036854775807).out(), "9223372036854775807");
    // Doubles are written with up to 17 significant digits, so 0.1 shows its binary rounding while
    // 1234.5, which is exact, stays short.
    EXPECT_EQ(K_WATT_H::make_from_real_64(0.1).out(), "0.10000000000000001");
    EXPECT_EQ(K_WATT_H::make_from_real_64(1234.5).out(), "1234.5");
    EXPECT_EQ(K_WATT_H::make_from_real_64(1e21).out(), "1e+21");
    EXPECT_EQ(VOLT::make_from_real(230.5f).out(), "230.5");
    EXPECT_EQ(VOLT::make_from_real(12.3f).out(), "12.3");
    // Single-precision amounts are written with six significant digits, so 1234567 is rounded to
    // 1.23457e+06.
    EXPECT_EQ(VOLT::make_from_real(1234567.0f).out(), "1.23457e+06");
    EXPECT_EQ(AMPERE::make_from_real(0.00001f).out(), "1e-05");
    EXPECT_EQ(VOLT::make_from_real(std::numeric_limits<float>::infinity()).out(), "Infinity");
}

TEST(ElectricalValuesTest, NegativeOrNanAmountsAreRefused) {
    EXPECT_EQ(test::violated_tag([] { WATT::make_from_integer_64(-1); }), "valid_value (v)");
    EXPECT_EQ(test::violated_tag([] { K_WATT_H::make_from_real_64(-0.001); }), "valid_value (v)");
    // Zero is still accepted; an empty tag means that no contract was broken.
    EXPECT_EQ(test::violated_tag([] { K_WATT_H::make_from_real_64(0); }), "");
    EXPECT_EQ(test::violated_tag([] { VOLT::make_from_real(std::numeric_limits<float>::quiet_NaN()); }),
              "valid_value (v)");
    EXPECT_EQ(test::violated_tag([] { AMPERE().set_item(-0.5f); }), "valid_value (v)");
}

TEST(ElectricalValuesTest, WattsFromKilowattTexts) {
    struct row {
        std::string text;
        std::int64_t watts;
        bool warned;
    };
    // Kilowatts become watts times 1000 with the fraction dropped: 123.4567 gives 123456. Single
    // precision limits the result, since whole numbers above 16777216 are two apart there, hence
    // 20000002 for 20000.001.
    const row rows[] = {
        {"1.234", 1234, false},
        {"0.5", 500, false},
        {"123.4567", 123456, false},
        {"0.0009", 0, false},
        {"-2", 2000, true},
        {"-0", 0, true},
        {"16777.217", 16777216, false},
        {"20000.001", 20000002, false},
        {"-1.5", 1500, true},
    };
    for (const row& r : rows) {
        test::LOG_CAPTURE log;
        // The conversion strips a leading minus from the string it is given, so it gets a copy and
        // the row keeps the original text.
        std::string text = r.text;
        EXPECT_EQ(WATT::make_from_kw_string(text).item(), r.watts) << r.text;
        if (r.warned) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(
                log.lines[0].text,
                "(WATT):make_from_kw_string: given value is negative, transforming it but strange:" + r.text);
            EXPECT_EQ(log.lines[0].priority, log_priority::warning);
            EXPECT_EQ(text, r.text.substr(1));
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

// Just one minus is stripped, so "--2" leaves "-2", which reads as a number and is then refused as
// an amount.
TEST(ElectricalValuesTest, BadKilowattTextsFail) {
    const std::pair<std::string, std::string> rows[] = {
        {"", "valid_index"},
        {"abc", "represents_a_real"},
        {"--2", "valid_value (v)"},
        {"1e300", "valid_value (v)"},
    };
    for (const auto& [text, tag] : rows) {
        test::LOG_CAPTURE log;
        std::string given = text;
        EXPECT_EQ(test::violated_tag([&] { WATT::make_from_kw_string(given); }), tag) << text;
    }
}

TEST(ElectricalValuesTest, OrderedByAmount) {
    EXPECT_TRUE(WATT::make_from_integer_64(5) < WATT::make_from_integer_64(6));
    EXPECT_FALSE(WATT::make_from_integer_64(6) < WATT::make_from_integer_64(6));
    EXPECT_TRUE(WATT::make_from_integer_64(6) == WATT::make_from_integer_64(6));
    EXPECT_TRUE(VOLT::make_from_real(1.5f) >= VOLT::make_from_real(1.5f));
}

}  // namespace
}  // namespace ewf
