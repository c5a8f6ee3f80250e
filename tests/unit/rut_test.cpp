// The tax number value: its validity rule, its creations and how loose values become one.
#include "persistence/values/rut.hpp"

#include <gtest/gtest.h>

#include "persistence/entities/db_field.hpp"
#include "persistence/entities/field_value_text.hpp"
#include "platform/json/json_parser.hpp"
#include "support/contract_expect.hpp"

namespace ewf {
namespace {

constexpr const char* invariant_tag = "not is_empty implies is_valid_string (to_string_8)";

TEST(RutTest, ValidityRule) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"12345678-9", true},
        {"ABCDEFGH-J", true},    // nothing but the length and the dash is checked
        {"1234567-89", false},   // dash 8th
        {"123456789-", false},   // dash 10th
        {"12345678-", false},    // 9 characters
        {"12345678-90", false},  // 11 characters
        {"1234567890", false},   // no dash
        {"12345678", false},
        {"-", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RUT::is_valid_string(c.text), c.valid) << '"' << c.text << '"';
}

TEST(RutTest, MakeFromString8RefusesAnInvalidTextUnderItsPrecondition) {
    EXPECT_EQ(RUT::make_from_string_8("12345678-9").to_string_8(), "12345678-9");
    EXPECT_TRUE(RUT::make_from_string_8("").is_empty());
    EXPECT_EQ(test::violated_tag([] { RUT::make_from_string_8("12345678"); }), "valid_v");
    EXPECT_EQ(test::violated_tag([] { RUT::make_from_string_8("123456789-"); }), "valid_v");
}

TEST(RutTest, PlainCreationChecksTheInvariant) {
    EXPECT_TRUE(RUT().is_empty());
    EXPECT_EQ(RUT("76123456-7").to_string_8(), "76123456-7");
    EXPECT_EQ(test::violated_tag([] { RUT("abc"); }), invariant_tag);
    EXPECT_EQ(test::violated_tag([] { RUT("1234567-89"); }), invariant_tag);
}

// A column whose setter takes a tax number, as an entity maps one.
struct RUT_HOLDER {
    RUT rut;
    int calls = 0;
    void set_rut(const RUT& v) {
        rut = v;
        ++calls;
    }
};

TEST(RutTest, SetterConversionFromEveryKindOfValue) {
    RUT_HOLDER holder;
    const DB_FIELD field = DB_FIELD::make("rut", holder, &RUT_HOLDER::set_rut, holder.rut);
    EXPECT_EQ(field.setter_argument_type(), field_kind::rut);
    EXPECT_EQ(field_kind_name(field.setter_argument_type()), "RUT");

    // A JSON string gives its text with the escapes resolved.
    field.call_setter(JSON_PARSER::parse(R"(["1234\u0035678-9"])").take_root().items().front());
    EXPECT_EQ(holder.rut.to_string_8(), "12345678-9");
    // Row texts (narrow and wide) and a tax number itself give their text.
    field.call_setter(std::string("11111111-1"));
    EXPECT_EQ(holder.rut.to_string_8(), "11111111-1");
    field.call_setter(WIDE_TEXT{"22222222-K"});
    EXPECT_EQ(holder.rut.to_string_8(), "22222222-K");
    field.call_setter(RUT("33333333-3"));
    EXPECT_EQ(holder.rut.to_string_8(), "33333333-3");
    field.call_setter(std::string(""));
    EXPECT_TRUE(holder.rut.is_empty());
    EXPECT_EQ(holder.calls, 5);

    // Any other value is taken by its text form, and must then pass the rule.
    EXPECT_EQ(test::violated_tag([&] { field.call_setter(std::int32_t{12345678}); }), invariant_tag);
    EXPECT_EQ(test::violated_tag([&] { field.call_setter(std::string("abc")); }), invariant_tag);
    EXPECT_EQ(test::violated_tag(
                  [&] { field.call_setter(JSON_PARSER::parse("[12345678]").take_root().items().front()); }),
              invariant_tag);
    EXPECT_EQ(holder.calls, 5);  // the setter never sees an invalid number
    EXPECT_TRUE(holder.rut.is_empty());
}

TEST(RutTest, TextFormIsTheText) {
    EXPECT_EQ(field_value_text(RUT("12345678-9")), "12345678-9");
    EXPECT_EQ(field_value_text(RUT()), "");
}

}  // namespace
}  // namespace ewf
