/*
 * Checks JSON_VALUE as a value built in code or taken from parsed text: its kind, its accessors,
 * lookup, changes, copies and equality. Accessors for one kind demand that kind and otherwise
 * violate a contract named by a tag, while lookups by member name answer with a null pointer.
 * Numbers live as their literal and strings as decoded text with a raw form, and the checks on
 * writing and equality follow from that. Two helpers carry the tests: one turns a violation into
 * its tag, the other turns text into a tree.
 */
#include "platform/json/json_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"

namespace ewf {
namespace {

// The tag of the contract `action` violates, or nothing when it returns.
std::optional<std::string> violated_tag(const std::function<void()>& action) {
    // Other exceptions are not caught, so they reach the test and fail it instead of passing for a
    // contract violation.
    try {
        action();
    } catch (const CONTRACT_VIOLATION& violation) {
        return violation.tag();
    }
    return std::nullopt;
}

JSON_VALUE parsed(std::string_view text) {
    JSON_PARSER parser = JSON_PARSER::parse(text);
    // A fatal assertion cannot be used in a function that returns a value. With invalid text the
    // failure is recorded here, and take_root then throws because its precondition is broken.
    EXPECT_TRUE(parser.is_valid()) << text << ": " << parser.error_text();
    return parser.take_root();
}

TEST(JsonValue, FactoriesMakeTheirKind) {
    struct CASE {
        JSON_VALUE value;
        json_kind kind;
        std::string_view name;
    };
    const std::vector<CASE> cases = {
        {JSON_VALUE(), json_kind::null, "null"},
        {JSON_VALUE::null(), json_kind::null, "null"},
        {JSON_VALUE::boolean(false), json_kind::boolean, "boolean"},
        {JSON_VALUE::integer(7), json_kind::number, "number"},
        {JSON_VALUE::real(7.5), json_kind::number, "number"},
        {JSON_VALUE::number("7.50"), json_kind::number, "number"},
        {JSON_VALUE::string(""), json_kind::string, "string"},
        {JSON_VALUE::array(), json_kind::array, "array"},
        {JSON_VALUE::object(), json_kind::object, "object"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.name;
        EXPECT_EQ(json_kind_name(c.value.kind()), c.name);
        // The order of these answers must match the order of the enumerators in json_kind, since
        // the loop compares each index with the number of the kind. For a string the fourth
        // answer, index 3, must be the one that is true. A kind added or moved in the enumeration
        // needs the same change here.
        const std::vector<bool> answers = {c.value.is_null(),   c.value.is_boolean(), c.value.is_number(),
                                           c.value.is_string(), c.value.is_array(),   c.value.is_object()};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(answers[i], i == static_cast<std::size_t>(c.kind)) << c.name << " query " << i;
        }
    }
}

TEST(JsonValue, BuiltNumbersHaveTheirWrittenLiteral) {
    struct CASE {
        JSON_VALUE value;
        std::string literal;
        bool integer_literal;
    };
    // Reals are written with up to 17 significant digits, enough to read the same double back,
    // which is why 0.1 becomes 0.10000000000000001. A whole real such as 1500.0 gets no fraction
    // and so counts as an integer literal. Text given to number() keeps its spelling, trailing
    // zero and capital E included.
    const std::vector<CASE> cases = {
        {JSON_VALUE::integer(0), "0", true},
        {JSON_VALUE::integer(-42), "-42", true},
        {JSON_VALUE::integer(std::numeric_limits<std::int64_t>::max()), "9223372036854775807", true},
        {JSON_VALUE::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", true},
        {JSON_VALUE::real(1500.0), "1500", true},
        {JSON_VALUE::real(0.1), "0.10000000000000001", false},
        {JSON_VALUE::real(-0.0), "-0", true},
        {JSON_VALUE::real(1e300), "1.0000000000000001e+300", false},
        {JSON_VALUE::number("12.50"), "12.50", false},
        {JSON_VALUE::number("-1E-3"), "-1E-3", false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.value.literal(), c.literal);
        EXPECT_EQ(c.value.is_integer_literal(), c.integer_literal) << c.literal;
        EXPECT_TRUE(JSON_VALUE::is_number_literal(c.value.literal())) << c.literal;
    }
}

// JSON has no spelling for infinity or NaN, so real() turns them into null. Callers must therefore
// not assume that a value made by real() is a number.
TEST(JsonValue, NonFiniteRealsBecomeNull) {
    for (const double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        const JSON_VALUE real = JSON_VALUE::real(value);
        EXPECT_TRUE(real.is_null()) << value;
        EXPECT_EQ(to_json_text(real), "null");
    }
}

TEST(JsonValue, Integer64RequiresAnIntegerLiteralInRange) {
    struct CASE {
        std::string literal;
        std::optional<std::int64_t> value;  // nothing when integer_64 must refuse
    };
    // Both the spelling and the range decide. 1.0 and 1E0 are whole but refused for their fraction
    // or exponent, and 9223372036854775808 is one past the largest 64-bit value. The minus sign of
    // -0 is lost, as an integer has no negative zero.
    const std::vector<CASE> cases = {
        {"0", 0},
        {"-0", 0},
        {"60", 60},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"100000000000000000000000", std::nullopt},
        {"1.5", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1E0", std::nullopt},
    };
    for (const CASE& c : cases) {
        const JSON_VALUE number = parsed(c.literal);
        // The query and the accessor must agree: where is_integer_64 says no, integer_64 must
        // violate the contract of that name rather than return a clipped number.
        EXPECT_EQ(number.is_integer_64(), c.value.has_value()) << c.literal;
        if (c.value) {
            EXPECT_EQ(number.integer_64(), *c.value) << c.literal;
        } else {
            EXPECT_EQ(violated_tag([&] { (void)number.integer_64(); }), "is_integer_64") << c.literal;
        }
    }
    const JSON_VALUE text = JSON_VALUE::string("1");
    // The query may be put to a value of another kind and answers false, even for a string that
    // looks like an integer.
    EXPECT_FALSE(text.is_integer_64());
    EXPECT_EQ(violated_tag([&] { (void)text.integer_64(); }), "is_integer_64");
}

TEST(JsonValue, Real64ReadsTheLiteral) {
    struct CASE {
        std::string literal;
        double value;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Values out of range do not fail: 1e400 becomes infinity and 1e-400 becomes zero.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, and it rounds to the even
    // neighbour 2^53.
    const std::vector<CASE> cases = {
        {"1.50", 1.5},
        {"0.1", 0.1},
        {"1E3", 1000.0},
        {"-2.5e-3", -0.0025},
        {"17", 17.0},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"9007199254740993", 9007199254740992.0},
    };
    for (const CASE& c : cases) EXPECT_EQ(JSON_VALUE::number(c.literal).real_64(), c.value) << c.literal;
    // Zero compares equal to negative zero, so the sign that must survive an underflow is checked
    // apart from the table.
    EXPECT_TRUE(std::signbit(JSON_VALUE::number("-1e-400").real_64()));
    EXPECT_TRUE(std::signbit(JSON_VALUE::number("-0.0").real_64()));
}

TEST(JsonValue, TypedAccessorsRequireTheirKind) {
    struct CASE {
        std::string name;
        std::function<void()> action;
        std::string tag;
    };
    // These two are not const because push_back and put are among the calls that must be refused.
    JSON_VALUE array = JSON_VALUE::array();
    JSON_VALUE object = JSON_VALUE::object();
    const JSON_VALUE number = JSON_VALUE::integer(1);
    const JSON_VALUE text = JSON_VALUE::string("1");
    // The tag tells which rule was broken first. The last row calls put on a real object, so the
    // kind is right and the name alone is at fault: its bytes encode a surrogate, which UTF-8 does
    // not allow.
    const std::vector<CASE> cases = {
        {"boolean of a number", [&] { (void)number.as_boolean(); }, "is_boolean"},
        {"string of a number", [&] { (void)number.decoded(); }, "is_string"},
        {"raw of an object", [&] { (void)object.raw(); }, "is_string"},
        {"literal of a string", [&] { (void)text.literal(); }, "is_number"},
        {"real of a string", [&] { (void)text.real_64(); }, "is_number"},
        {"items of an object", [&] { (void)object.items(); }, "is_array"},
        {"members of an array", [&] { (void)array.members(); }, "is_object"},
        {"push_back to an object", [&] { object.push_back(JSON_VALUE()); }, "is_array"},
        {"put to an array", [&] { array.put("a", JSON_VALUE()); }, "is_object"},
        {"invalid number literal", [] { (void)JSON_VALUE::number("01"); }, "is_number_literal"},
        {"number literal with spaces", [] { (void)JSON_VALUE::number(" 1"); }, "is_number_literal"},
        {"string of invalid UTF-8", [] { (void)JSON_VALUE::string("caf\xE9"); }, "is_utf8"},
        {"name of invalid UTF-8", [&] { object.put("\xED\xA0\x80", JSON_VALUE()); }, "is_utf8"},
    };
    for (const CASE& c : cases) EXPECT_EQ(violated_tag(c.action), c.tag) << c.name;
    // A refused push_back or put must leave the value as it was, so both containers are still
    // empty after the whole table has run.
    EXPECT_TRUE(array.items().empty());
    EXPECT_TRUE(object.members().empty());
}

TEST(JsonValue, RecognisesNumberLiterals) {
    for (const std::string_view literal :
         {"0", "-0", "7", "-12.50", "1e5", "1E+05", "0.0e-0", "123456789012345678901"}) {
        EXPECT_TRUE(JSON_VALUE::is_number_literal(literal)) << literal;
    }
    // The whole text must be one number in JSON's grammar. That rules out forms C++ would read,
    // such as 0x1F, ".5" and "1.", and also a number with a space or a comma behind it.
    for (const std::string_view literal :
         {"", "-", "01", "-01", "+1", ".5", "1.", "1e", "1e+", "1.e3", "0x1F", "NaN", "inf", "1 ", "1,0"}) {
        EXPECT_FALSE(JSON_VALUE::is_number_literal(literal)) << literal;
    }
}

TEST(JsonValue, BuiltStringsKeepTheirEscapedFormAsRaw) {
    const std::string text = "say \"hi\"\\\n\t\x01/\xC3\xA9\xF0\x9F\x98\x80";
    const JSON_VALUE value = JSON_VALUE::string(text);
    EXPECT_EQ(value.decoded(), text);
    EXPECT_EQ(value.raw(), "say \\\"hi\\\"\\\\\\n\\t\\u0001/\xC3\xA9\xF0\x9F\x98\x80");
    // Putting quotes around the raw form must give JSON that parses back to the same value.
    EXPECT_EQ(value, parsed("\"" + value.raw() + "\""));
}

TEST(JsonValue, MemberLookupAnswersNullWhenItCannot) {
    const JSON_VALUE root = parsed(R"({"name":"x","count":3,"none":null})");
    EXPECT_EQ(root.member("missing"), nullptr);
    EXPECT_EQ(root.string_member("missing"), nullptr);
    EXPECT_EQ(root.string_member("count"), nullptr);
    EXPECT_EQ(root.string_member("none"), nullptr);
    // A member whose value is null exists and is found, while string_member gives a null pointer
    // for it. The two lookups together tell a null member from a missing one.
    ASSERT_NE(root.member("none"), nullptr);
    EXPECT_TRUE(root.member("none")->is_null());
    ASSERT_NE(root.string_member("name"), nullptr);
    EXPECT_EQ(*root.string_member("name"), "x");
    // Names are matched whole, not by prefix.
    EXPECT_EQ(root.member("nam"), nullptr);
    EXPECT_EQ(root.member("names"), nullptr);
    // An array and a string that contain "name", and a null value, have no members: both lookups
    // answer with a null pointer where members() would violate its contract.
    for (const JSON_VALUE& other : {parsed(R"(["name"])"), parsed(R"("name")"), JSON_VALUE()}) {
        EXPECT_EQ(other.member("name"), nullptr);
        EXPECT_EQ(other.string_member("name"), nullptr);
    }
}

TEST(JsonValue, PutReplacesInPlaceOrAppends) {
    JSON_VALUE root = parsed(R"({"a":1,"b":2,"a":3})");
    // Replaces the first "a" and leaves the second with its 3. The new name "c" goes to the end,
    // and "b" keeps its place, so the order of the members survives the changes.
    root.put("a", JSON_VALUE::string("first"));
    root.put("c", JSON_VALUE::boolean(true));
    root.put("b", JSON_VALUE::null());
    EXPECT_EQ(to_json_text(root), R"({"a":"first","b":null,"a":3,"c":true})");

    JSON_VALUE built = JSON_VALUE::object();
    // put returns a reference to the value now stored in built, so the pushes through list change
    // the tree itself. The reference is used up before built receives another member.
    JSON_VALUE& list = built.put("list\n", JSON_VALUE::array());
    list.push_back(JSON_VALUE::integer(1));
    // push_back likewise returns the element it stored, which lets the new object be filled in
    // place.
    list.push_back(JSON_VALUE::object()).put("x", JSON_VALUE::real(0.5));
    EXPECT_EQ(built.members()[0].raw_key, "list\\n");
    EXPECT_EQ(to_json_text(built), R"({"list\n":[1,{"x":0.5}]})");
}

TEST(JsonValue, CopiesAreDeepAndIndependent) {
    JSON_VALUE original = parsed(R"({"a":[1,{"b":"c"}]})");
    JSON_VALUE copy = original;
    EXPECT_EQ(copy, original);
    // Replacing "a" in the copy drops the nested array there. Had the two shared their children,
    // the text of the original would change with it.
    copy.put("a", JSON_VALUE::array());
    copy.put("d", JSON_VALUE::integer(4));
    EXPECT_EQ(to_json_text(original), R"({"a":[1,{"b":"c"}]})");
    EXPECT_EQ(to_json_text(copy), R"({"a":[],"d":4})");

    JSON_VALUE assigned = JSON_VALUE::integer(0);
    // Assignment also changes the kind: the target held a number and must hold the object
    // afterwards, with nothing left of the number.
    assigned = original;
    EXPECT_EQ(assigned, original);
    JSON_VALUE moved = std::move(assigned);
    EXPECT_EQ(moved, original);
}

TEST(JsonValue, EqualityComparesWrittenNumbersAndDecodedText) {
    struct CASE {
        std::string left;
        std::string right;
        bool equal;
    };
    // Strings and names compare by decoded text, so an escape equals the letter it stands for.
    // Numbers compare by literal, so 1.0 and 1 differ although their values are the same. The
    // order of members counts, as does a repeated name.
    const std::vector<CASE> cases = {
        {R"("\u0061b")", R"("ab")", true},
        {R"({"\u0061":1})", R"({"a":1})", true},
        {"1.0", "1", false},
        {"1e3", "1000", false},
        {"0", "-0", false},
        {"[1,2]", "[1,2]", true},
        {"[1,2]", "[2,1]", false},
        {"[1,2]", "[1,2,3]", false},
        {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},
        {R"({"a":1})", R"({"a":1,"a":1})", false},
        {"null", "false", false},
        {"true", "true", true},
        {"[]", "{}", false},
        {R"("1")", "1", false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(parsed(c.left) == parsed(c.right), c.equal) << c.left << " vs " << c.right;
        // Comparing the other way round shows that the answer does not depend on which side is
        // longer, as with [1,2] and [1,2,3].
        EXPECT_EQ(parsed(c.right) == parsed(c.left), c.equal) << c.right << " vs " << c.left;
    }
}

}  // namespace
}  // namespace ewf
