/*
 * Checks random values from the bottom up: the 64-bit xorshift state, the salt bytes taken from
 * it, base64 texts, the fixed-seed sequence, the random value chosen by kind, and entities whose
 * columns are filled with such values. Numbers are compared exactly where the seed is fixed;
 * random texts are checked by length and alphabet, and dates against today. The entity tests also
 * pin the order of events: columns are set one by one in mapping order, validity is checked
 * afterwards, and a failure leaves the earlier changes in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/values/pseudo_random_sequence.hpp"
#include "persistence/values/randomable.hpp"
#include "persistence/values/randomized_strings.hpp"
#include "persistence/values/randomizer.hpp"
#include "persistence/values/salt_xor_shift_64_generator.hpp"
#include "persistence/values/xor_shift_64.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"

namespace ewf {
namespace {

// ---------------------------------------------------------------------------------------------
// Helpers

bool only_base64_alphabet(const std::string& text) {
    // The padding sign is not in the map, so callers must cut it off before asking. An empty text
    // passes.
    return text.find_first_not_of(RANDOMIZED_STRINGS::base64_map) == std::string::npos;
}

// The first values of the fixed-seed sequence, worked out by hand from its definition:
// state = state * 1664525 + 1013904223 (mod 2^32) from seed 20230101, value = state >> 1.
constexpr std::int32_t first_sequence_value = 989'585'304;
// The state wraps at 32 bits and the shift drops its lowest bit: the first state is 1979170608,
// which gives 989585304. The second value continues from that full state, not from the halved one.
constexpr std::int32_t second_sequence_value = 1'307'599'975;

// Random dates count from today (UTC). Taken before and after the operation, so that a run
// across midnight may match either day.
class TODAY {
  public:
    // Tries the day stored at construction first and reads the clock again only if that day does
    // not match. The object must therefore be created before the operation under test.
    template <typename Matches>
    bool either(Matches&& matches) const {
        return matches(first_) || matches(DATE_TIME::now_utc().date());
    }

  private:
    DATE first_ = DATE_TIME::now_utc().date();
};

// 989585304 mod 3651 and 1307599975 mod 3651.
constexpr std::int64_t date_offset_days = 9;
// A date and time uses up two sequence values, so its offset is the sum of both remainders, 1636
// days. It stays 1636 even when a date column was randomized just before, because each value
// starts its own sequence.
constexpr std::int64_t date_time_offset_days = 9 + 1627;

// ---------------------------------------------------------------------------------------------
// XOR_SHIFT_64

struct xor_shift_case {
    const char* name;
    std::int64_t seed;
    // Expected values in order. Each one is both the returned number and the state that the next
    // step starts from.
    std::vector<std::int64_t> values;
};

// Each case builds its own generator, so no state passes from one seed to another.
class RandomXorShift64Test : public ::testing::TestWithParam<xor_shift_case> {};

// Three steps are enough to bring every shift into play: for small seeds the right shift adds
// nothing at first, but a wrong one shows up in later values, which build on the earlier ones.
TEST_P(RandomXorShift64Test, GivesTheXorshiftSequence) {
    XOR_SHIFT_64 generator(GetParam().seed);
    for (std::size_t i = 0; i < GetParam().values.size(); ++i) {
        EXPECT_EQ(generator.random(), GetParam().values[i]) << "value " << i + 1;
        // The state is compared as well, since the full 64-bit value is carried on, with no
        // separate output step.
        EXPECT_EQ(generator.x(), GetParam().values[i]) << "state after value " << i + 1;
    }
}

// Worked example for minus_one: -1 ^ (-1 << 21) leaves 0x1fffff, the right shift by 35 of that is
// 0, and 0x1fffff ^ 0x1fffff0 gives 0x1e0000f.
INSTANTIATE_TEST_SUITE_P(
    RandomSeeds, RandomXorShift64Test,
    ::testing::Values(
        // Small positive state: the right shift brings nothing, so 1 ^ 1<<21, then ^ itself<<4.
        xor_shift_case{"one", 1, {0x2200011, 0x4040000008181, -9204155787274874573}},
        // Only the sign bit: the left shift by 21 drops it, the arithmetic right shift copies it
        // into 35 bits (a logical one would give -9223372032291373056 first).
        xor_shift_case{"sign_bit_only",
                       std::numeric_limits<std::int64_t>::min(),
                       {-9223372032828243968, -9079819734303653888, -9079687273423040738}},
        xor_shift_case{"minus_one", -1, {0x1e0000f, 0x3fc0000007f7f, -9206416528677794018}},
        // A zero state would stay zero: zero is replaced by the fixed constant.
        xor_shift_case{"zero", 0, {0x4e2355c13379e6, -4209081599578985135, 7329781383981951979}}),
    [](const ::testing::TestParamInfo<xor_shift_case>& case_info) {
        // The returned text becomes part of the test's name, so it must be unique within the suite
        // and must not be empty.
        return std::string(case_info.param.name);
    });

// Only an exact zero is replaced. Other seeds, negative ones included, become the state unchanged.
TEST(RandomXorShift64, ZeroSeedIsReplacedByASmallNonZeroConstant) {
    EXPECT_EQ(XOR_SHIFT_64(0).x(), XOR_SHIFT_64::zero_seed_replacement);
    EXPECT_NE(XOR_SHIFT_64::zero_seed_replacement, 0);
    EXPECT_LE(XOR_SHIFT_64::zero_seed_replacement, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(XOR_SHIFT_64(5).x(), 5);
    EXPECT_EQ(XOR_SHIFT_64(-5).x(), -5);
}

TEST(RandomXorShift64, StateIsNeverZeroAndKeepsMoving) {
    XOR_SHIFT_64 generator(0);
    // A set drops duplicates, so a final size of 1000 proves that no value came twice.
    std::set<std::int64_t> seen;
    for (int i = 0; i < 1000; ++i) {
        std::int64_t value = generator.random();
        // Shifts and exclusive-ors of zero give zero again, so one zero would freeze the generator
        // for good; the test stops at the first.
        ASSERT_NE(value, 0);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// ---------------------------------------------------------------------------------------------
// SALT_GENERATOR and SALT_XOR_SHIFT_64_GENERATOR

TEST(RandomSaltGenerator, TimeOfDaySeedIsMillisecondsSinceMidnight) {
    EXPECT_EQ(SALT_GENERATOR::time_of_day_seed(DATE_TIME(2024, 3, 5)), 0);
    // 1 h 2 min 3 s is 3723 seconds, and with 4 ms that makes 3723004. The largest result,
    // 86399999, fits easily in 32 bits.
    EXPECT_EQ(SALT_GENERATOR::time_of_day_seed(DATE_TIME(2024, 3, 5, 1, 2, 3, 4)), 3'723'004);
    EXPECT_EQ(SALT_GENERATOR::time_of_day_seed(DATE_TIME(2024, 3, 5, 23, 59, 59, 999)), 86'399'999);
}

TEST(RandomSaltGenerator, MakeSetsTheLengthAndSeedsFromTheLocalClock) {
    // The clock is read on both sides of the construction, because the exact millisecond used as
    // the seed cannot be known, only bounded.
    const std::int32_t before = SALT_GENERATOR::time_of_day_seed(DATE_TIME::now_local());
    SALT_XOR_SHIFT_64_GENERATOR generator(12);
    const std::int32_t after = SALT_GENERATOR::time_of_day_seed(DATE_TIME::now_local());
    EXPECT_EQ(generator.salt_length(), 12);
    // No value has been drawn yet, so the state still equals the seed.
    const std::int64_t seed = generator.xor_shift().x();
    if (before <= after) {
        // Midnight itself gives seed 0, which the generator replaces.
        EXPECT_TRUE((seed >= before && seed <= after) ||
                    (before == 0 && seed == XOR_SHIFT_64::zero_seed_replacement))
            << seed << " not in " << before << ".." << after;
    } else {  // the clock passed midnight meanwhile
        // The valid range now wraps around. With before = 86399990 and after = 5, both 86399995
        // and 3 are possible seeds, so one bound is enough.
        EXPECT_TRUE(seed >= before || seed <= after || seed == XOR_SHIFT_64::zero_seed_replacement);
    }
}

struct sequence_case {
    const char* name;
    std::int32_t seed;
    // The number of expected bytes also sets the salt length, so an empty list asks for a salt of
    // length zero.
    std::vector<std::uint8_t> bytes;
};

class RandomSaltSequenceTest : public ::testing::TestWithParam<sequence_case> {};

TEST_P(RandomSaltSequenceTest, BytesAreTheLowBytesOfTheXorshiftValues) {
    const sequence_case& c = GetParam();
    SALT_XOR_SHIFT_64_GENERATOR generator(static_cast<std::int32_t>(c.bytes.size()));
    // Replaces the seed that the constructor took from the clock; without this the bytes would
    // differ from run to run.
    generator.set_seed(c.seed);
    EXPECT_EQ(generator.new_sequence(), c.bytes);
}

// The bytes can be read off the xorshift values: for seed 1, 0x2200011 ends in 0x11 = 17 and
// 0x4040000008181 ends in 0x81 = 129. For seed -5 the first value is 0x9ffffb ^ 0x9ffffb0, whose
// low byte is 0x4b = 75.
INSTANTIATE_TEST_SUITE_P(
    RandomSeeds, RandomSaltSequenceTest,
    ::testing::Values(sequence_case{"one", 1, {17, 129, 51, 1, 90, 132, 7, 224}},
                      // Sign-extended: the state starts at -5, not at 4294967291 (which gives 68, 101, ...).
                      sequence_case{"minus_five", -5, {75, 123, 210, 4, 189, 115, 196, 12}},
                      sequence_case{"zero_length", 1, {}}),
    [](const ::testing::TestParamInfo<sequence_case>& case_info) {
        return std::string(case_info.param.name);
    });

// The two halves are the eight bytes of the "one" case above, so a second call goes on from the
// current state instead of starting again.
TEST(RandomSaltGenerator, SequencesFollowOnAndNewSeedRestarts) {
    SALT_XOR_SHIFT_64_GENERATOR generator(4);
    generator.set_seed(1);
    EXPECT_EQ(generator.new_sequence(), (std::vector<std::uint8_t>{17, 129, 51, 1}));
    EXPECT_EQ(generator.new_sequence(), (std::vector<std::uint8_t>{90, 132, 7, 224}));
    generator.set_seed(1);
    // A single draw gives the same first byte as a whole sequence, so both advance the same state.
    EXPECT_EQ(generator.new_random(), 17);
}

// A negative length is stored as given and not clamped; it just yields an empty sequence.
TEST(RandomSaltGenerator, NegativeLengthGivesNoBytes) {
    SALT_XOR_SHIFT_64_GENERATOR generator(-3);
    EXPECT_EQ(generator.salt_length(), -3);
    EXPECT_TRUE(generator.new_sequence().empty());
}

// ---------------------------------------------------------------------------------------------
// RANDOMIZED_STRINGS

TEST(RandomBase64, MapIsTheStandardAlphabet) {
    const RANDOMIZED_STRINGS strings;
    EXPECT_EQ(RANDOMIZED_STRINGS::base64_map.size(), 64u);
    EXPECT_EQ(strings.encode_value(0), 'A');
    EXPECT_EQ(strings.encode_value(25), 'Z');
    EXPECT_EQ(strings.encode_value(26), 'a');
    EXPECT_EQ(strings.encode_value(52), '0');
    EXPECT_EQ(strings.encode_value(62), '+');
    EXPECT_EQ(strings.encode_value(63), '/');
    // Only the low 6 bits count.
    EXPECT_EQ(strings.encode_value(64), 'A');
    // 127 is 1111111 in binary and its low six bits are 63. The same holds for -1, where all bits
    // are set.
    EXPECT_EQ(strings.encode_value(64 + 63), '/');
    EXPECT_EQ(strings.encode_value(-1), '/');
}

struct base64_case {
    std::string input;
    std::string encoded;
};

class RandomBase64Test : public ::testing::TestWithParam<base64_case> {};

// Each input is encoded by a new object, so no case depends on another.
TEST_P(RandomBase64Test, EncodesLikeRfc4648) {
    EXPECT_EQ(RANDOMIZED_STRINGS().encode_base_64(GetParam().input), GetParam().encoded);
}

// "f" is 01100110: the first six bits are 25, "Z", and the remaining 10 filled up with zeros is
// 32, "g", then two padding signs. Inputs with a zero byte need an explicit length, because a
// plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(RandomVectors, RandomBase64Test,
                         ::testing::Values(base64_case{"", ""}, base64_case{"abc", "YWJj"},
                                           base64_case{"f", "Zg=="}, base64_case{"fo", "Zm8="},
                                           base64_case{"foo", "Zm9v"}, base64_case{"foob", "Zm9vYg=="},
                                           base64_case{"fooba", "Zm9vYmE="},
                                           base64_case{"foobar", "Zm9vYmFy"},
                                           // Codes above 127 are taken unsigned.
                                           base64_case{std::string("\xff\xff\xff", 3), "////"},
                                           base64_case{std::string("\xfb\xff", 2), "+/8="},
                                           base64_case{std::string(1, '\0'), "AA=="},
                                           base64_case{std::string("\x00\x10\x83", 3), "ABCD"}));

TEST(RandomBase64, LengthAndPaddingFollowTheInputLength) {
    const RANDOMIZED_STRINGS strings;
    // Zero to nine covers each remainder by three several times, including the empty text.
    for (std::size_t n = 0; n <= 9; ++n) {
        const std::string text = strings.encode_base_64(std::string(n, 'q'));
        EXPECT_EQ(text.size(), 4 * ((n + 2) / 3)) << n;
        // For n = 4 the text has 4 * (6 / 3) = 8 characters. The remainder is 1, so two are
        // padding and the first padding sign is at position 6.
        const std::size_t padding = n % 3 == 0 ? 0 : 3 - n % 3;
        EXPECT_EQ(text.find('='), padding == 0 ? std::string::npos : text.size() - padding) << n;
    }
}

struct random_text_case {
    const char* name;
    // A pointer to a const member function lets one test body run all three generators; it is
    // called through a temporary object.
    std::string (RANDOMIZED_STRINGS::*make)() const;
    std::size_t length;
    // True when the text keeps its two padding signs, which then count in the length.
    bool padded;
};

class RandomStringsTest : public ::testing::TestWithParam<random_text_case> {};

// A 24-character text ending in two padding signs encodes 16 bytes, and a token has the same 22
// characters without them. The 14 characters of a password correspond to 10 bytes.
TEST_P(RandomStringsTest, LengthAndAlphabet) {
    const random_text_case& c = GetParam();
    const std::string text = (RANDOMIZED_STRINGS().*c.make)();
    ASSERT_EQ(text.size(), c.length) << text;
    if (c.padded) {
        EXPECT_EQ(text.substr(c.length - 2), "==");
        EXPECT_TRUE(only_base64_alphabet(text.substr(0, c.length - 2))) << text;
    } else {
        EXPECT_TRUE(only_base64_alphabet(text)) << text;
    }
    // The last encoded character holds only the two low bits of the last byte.
    const char last_encoded = text[c.padded ? c.length - 3 : c.length - 1];
    // The two bits are followed by four zero bits, so the only possible indexes are 0, 16, 32 and
    // 48, which are A, Q, g and w. Another letter would mean a different byte count or a cut in
    // the wrong place.
    EXPECT_NE(std::string("AQgw").find(last_encoded), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(RandomKinds, RandomStringsTest,
                         ::testing::Values(random_text_case{"token", &RANDOMIZED_STRINGS::token, 22, false},
                                           random_text_case{"salt", &RANDOMIZED_STRINGS::salt, 24, true},
                                           random_text_case{"password", &RANDOMIZED_STRINGS::password, 14,
                                                            false}),
                         [](const ::testing::TestParamInfo<random_text_case>& case_info) {
                             return std::string(case_info.param.name);
                         });

TEST(RandomStrings, SaltWithSizeEncodesThatManyBytes) {
    const RANDOMIZED_STRINGS strings;
    for (std::int32_t n : {0, 1, 2, 3, 10, 16, 17}) {
        const std::string text = strings.salt_with_size(n);
        EXPECT_EQ(text.size(), 4u * static_cast<std::size_t>((n + 2) / 3)) << n;
        // When there is no padding, find gives npos and substr then takes the whole text.
        EXPECT_TRUE(only_base64_alphabet(text.substr(0, text.find('=')))) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// make_random and the fixed-seed sequence

TEST(RandomSequence, StartsWithTheSameValuesEveryTime) {
    PSEUDO_RANDOM_SEQUENCE sequence;
    EXPECT_EQ(sequence.item(), first_sequence_value);
    // Reading an item does not advance the sequence; only forth does.
    EXPECT_EQ(sequence.item(), first_sequence_value);
    sequence.forth();
    EXPECT_EQ(sequence.item(), second_sequence_value);
    // A second object starts from the beginning, so sequences share no state.
    EXPECT_EQ(PSEUDO_RANDOM_SEQUENCE().item(), first_sequence_value);
    EXPECT_EQ(PSEUDO_RANDOM_SEQUENCE(PSEUDO_RANDOM_SEQUENCE::default_seed).item(), first_sequence_value);
}

TEST(RandomSequence, ValuesAreNeverNegative) {
    // The seeds lie at the edges of the unsigned 32-bit range and around its sign bit. As value =
    // state >> 1, the top bit is always clear and the result fits a signed 32-bit integer.
    for (std::uint32_t seed : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
        PSEUDO_RANDOM_SEQUENCE sequence(seed);
        for (int i = 0; i < 100; ++i, sequence.forth()) ASSERT_GE(sequence.item(), 0) << seed << " " << i;
    }
}

TEST(RandomMakeRandom, ValueTypesAreRandomable) {
    // These checks happen at compile time: a type that loses the base class breaks the build, and
    // the test body has nothing left to run.
    static_assert(std::is_base_of_v<RANDOMABLE, WATT>);
    static_assert(std::is_base_of_v<RANDOMABLE, K_WATT_H>);
    static_assert(std::is_base_of_v<RANDOMABLE, VOLT>);
    static_assert(std::is_base_of_v<RANDOMABLE, AMPERE>);
    SUCCEED();
}

TEST(RandomMakeRandom, GivesTheFirstSequenceValueOnEveryCall) {
    EXPECT_EQ(WATT::make_random().item(), first_sequence_value);
    // Two calls are equal because each one starts a new sequence. Code that needs differing values
    // cannot get them by calling this repeatedly.
    EXPECT_EQ(WATT::make_random(), WATT::make_random());
    // A 64-bit real has 53 bits of precision, so this 30-bit value is held exactly.
    EXPECT_EQ(K_WATT_H::make_random().item(), static_cast<double>(first_sequence_value));
    EXPECT_EQ(K_WATT_H::make_random(), K_WATT_H::make_random());
    // As a 32-bit real the value is rounded to 24 bits of precision.
    EXPECT_EQ(VOLT::make_random().item(), 989'585'280.0f);
    EXPECT_EQ(VOLT::make_random(), VOLT::make_random());
    // Between 2^29 and 2^30 neighbouring 32-bit reals are 64 apart. 989585304 lies 24 above
    // 15462270 * 64 = 989585280 and so rounds down to it.
    EXPECT_EQ(AMPERE::make_random().item(), 989'585'280.0f);
    EXPECT_EQ(AMPERE::make_random(), AMPERE::make_random());
}

// ---------------------------------------------------------------------------------------------
// RANDOMIZER

TEST(Randomizer, TextGivesAToken) {
    // The kind of the old value decides which kind comes back; its content plays no part in the
    // checks.
    const FIELD_VALUE result = RANDOMIZER().random_from_any_to_any(std::string("old"));
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result).size(), 22u);
    EXPECT_TRUE(only_base64_alphabet(std::get<std::string>(result)));
}

// The result is nine days after today and has nothing to do with the date passed in.
TEST(Randomizer, DateGivesTodayMovedByTheFirstSequenceValue) {
    const TODAY today;
    const FIELD_VALUE result = RANDOMIZER().random_from_any_to_any(DATE(2000, 2, 29));
    ASSERT_TRUE(std::holds_alternative<DATE>(result));
    EXPECT_TRUE(today.either(
        [&](const DATE& day) { return std::get<DATE>(result) == day.add_days(date_offset_days); }));
}

TEST(Randomizer, DateTimeGivesMidnightOfTodayMovedByTheFirstTwoSequenceValues) {
    const TODAY today;
    const FIELD_VALUE result = RANDOMIZER().random_from_any_to_any(DATE_TIME(2001, 1, 2, 3, 4, 5));
    ASSERT_TRUE(std::holds_alternative<DATE_TIME>(result));
    EXPECT_TRUE(today.either([&](const DATE& day) {
        // A DATE_TIME made from a date alone is at midnight, so the time 3:04:05 of the input must
        // not survive.
        return std::get<DATE_TIME>(result) == DATE_TIME(day.add_days(date_time_offset_days));
    }));
}

TEST(Randomizer, WattGivesTheRandomWatt) {
    const FIELD_VALUE result = RANDOMIZER().random_from_any_to_any(WATT::make_from_integer_64(7));
    ASSERT_TRUE(std::holds_alternative<WATT>(result));
    EXPECT_EQ(std::get<WATT>(result), WATT::make_random());
}

struct unhandled_case {
    const char* name;
    FIELD_VALUE value;
};

class RandomizerUnhandledTest : public ::testing::TestWithParam<unhandled_case> {};

TEST_P(RandomizerUnhandledTest, FailsUnimplemented) {
    // violated_tag gives the tag of the contract that failed, or an empty text when none did.
    // GetParam is static, so the lambda needs no capture.
    EXPECT_EQ(test::violated_tag([] { RANDOMIZER().random_from_any_to_any(GetParam().value); }),
              "unimplemented");
}

// Having a make_random is not enough: K_WATT_H, VOLT and AMPERE have one and are still refused,
// while WATT is handled. The typed braces on the integers select the exact alternative of
// FIELD_VALUE.
INSTANTIATE_TEST_SUITE_P(RandomKinds, RandomizerUnhandledTest,
                         ::testing::Values(unhandled_case{"integer_32", std::int32_t{1}},
                                           unhandled_case{"integer_64", std::int64_t{1}},
                                           unhandled_case{"natural_64", std::uint64_t{1}},
                                           unhandled_case{"real_32", 1.5f}, unhandled_case{"real_64", 1.5},
                                           unhandled_case{"wide_text", WIDE_TEXT{"x"}},
                                           unhandled_case{"k_watt_h", K_WATT_H::make_from_real_64(1)},
                                           unhandled_case{"volt", VOLT::make_from_real(230)},
                                           unhandled_case{"ampere", AMPERE::make_from_real(5)},
                                           unhandled_case{"json_string", JSON_VALUE::string("x")},
                                           unhandled_case{"json_number", JSON_VALUE::integer(3)}),
                         [](const ::testing::TestParamInfo<unhandled_case>& case_info) {
                             return std::string(case_info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Random entities

// Columns of the kinds that can all be randomized, with or without a key.
template <typename Base>
class TEST_DIARY_OF : public Base {
  public:
    // The static is built on first use, once for each base class. The base also decides the name,
    // so the keyed and unkeyed variants stay distinct.
    static const ENTITY_TYPE& descriptor() {
        static const ENTITY_TYPE type{
            {std::is_base_of_v<PK_DB_ENTITY, Base> ? "TEST_KEYED_DIARY" : "TEST_DIARY"}, "", [] {
                return ENTITY_REF(make_entity<TEST_DIARY_OF>());
            }};
        return type;
    }
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override {
        // The base columns come first, so a key precedes the columns added here. The order of the
        // add calls is the order in which randomizing visits them.
        FIELDS_MAPPING mapping = Base::fields_mapping();
        mapping.add("note", *this, &TEST_DIARY_OF::set_note, note);
        mapping.add("day", *this, &TEST_DIARY_OF::set_day, day);
        mapping.add("stamp", *this, &TEST_DIARY_OF::set_stamp, stamp);
        return mapping;
    }

    // The starting values cannot be mistaken for random results: "unchanged" has 9 characters
    // instead of 22, and the dates lie far before today.
    std::string note = "unchanged";
    DATE day{1999, 12, 31};
    DATE_TIME stamp{1999, 12, 31, 23, 59, 59};
    void set_note(const std::string& v) { note = v; }
    void set_day(const DATE& v) { day = v; }
    void set_stamp(const DATE_TIME& v) { stamp = v; }
};

using TEST_DIARY = TEST_DIARY_OF<DB_ENTITY>;
using TEST_KEYED_DIARY = TEST_DIARY_OF<PK_DB_ENTITY>;

// A watt column: the random watt is made, but the column's conversion takes only integers and
// digit texts.
class TEST_POWER : public PK_DB_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor() {
        static const ENTITY_TYPE type{
            {"TEST_POWER"}, "", [] { return ENTITY_REF(make_entity<TEST_POWER>()); }};
        return type;
    }
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override {
        FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
        // The column goes through the same kind of setter as the others; what makes it fail is
        // converting the WATT, before the setter could change the field.
        mapping.add("power", *this, &TEST_POWER::set_power, power);
        return mapping;
    }
    WATT power;
    void set_power(const WATT& v) { power = v; }
};

// Shared by the tests where all three columns were changed, including those where a validity check
// failed afterwards.
template <typename Diary>
void expect_randomized(const Diary& diary, const TODAY& today) {
    EXPECT_EQ(diary.note.size(), 22u) << diary.note;
    EXPECT_TRUE(only_base64_alphabet(diary.note)) << diary.note;
    // Day and stamp are compared within one call, so both must fit the same candidate for today.
    EXPECT_TRUE(today.either([&](const DATE& day) {
        return diary.day == day.add_days(date_offset_days) &&
               diary.stamp == DATE_TIME(day.add_days(date_time_offset_days));
    })) << diary.day
        << " " << diary.stamp;
}

// Without a key column there is no stored or new state to check, so both variants succeed on a
// freshly made entity.
TEST(RandomEntity, UnkeyedEntityGetsEveryFieldRandomizedForUpdateAndInsert) {
    test::LOG_CAPTURE log;
    const TODAY today;
    auto for_update = make_entity<TEST_DIARY>();
    // An empty tag means that no contract was violated.
    EXPECT_EQ(test::violated_tag([&] { for_update->set_random_for_update(); }), "");
    expect_randomized(*for_update, today);

    auto for_insert = make_entity<TEST_DIARY>();
    EXPECT_EQ(test::violated_tag([&] { for_insert->set_random_for_insert(); }), "");
    expect_randomized(*for_insert, today);
}

TEST(RandomEntity, StoredEntityKeepsItsKeyOnUpdate) {
    test::LOG_CAPTURE log;
    const TODAY today;
    auto diary = make_entity_with_key<TEST_KEYED_DIARY>(42);
    EXPECT_EQ(test::violated_tag([&] { diary->set_random_for_update(); }), "");
    // The key column is part of the mapping but is passed over, so the entity still refers to the
    // same row.
    EXPECT_EQ(diary->primary_key(), 42);
    expect_randomized(*diary, today);

    auto role = make_entity_with_key<test::TEST_ROLE>(7);
    role->set_name("before");
    EXPECT_EQ(test::violated_tag([&] { role->set_random_for_update(); }), "");
    EXPECT_EQ(role->primary_key(), 7);
    EXPECT_EQ(role->name.size(), 22u);
}

TEST(RandomEntity, NewEntityFailsValidForUpdateAfterItsFieldsChanged) {
    test::LOG_CAPTURE log;
    const TODAY today;
    auto diary = make_entity<TEST_KEYED_DIARY>();
    // The check runs after the columns were set. A caller that catches the failure holds an entity
    // with random contents and key 0.
    EXPECT_EQ(test::violated_tag([&] { diary->set_random_for_update(); }), "valid_for_update");
    EXPECT_EQ(diary->primary_key(), 0);
    expect_randomized(*diary, today);
}

// The insert variant runs the (dispatched) update first, whose check wants a stored key, and
// then checks "valid_for_insert" before resetting the key: a keyed entity fails one of them.
TEST(RandomEntity, KeyedEntityForInsertFailsOneOfTheValidityChecks) {
    test::LOG_CAPTURE log;
    const TODAY today;
    auto stored = make_entity_with_key<TEST_KEYED_DIARY>(9);
    EXPECT_EQ(test::violated_tag([&] { stored->set_random_for_insert(); }), "valid_for_insert");
    // The key is still 9 because the failure comes before the reset.
    EXPECT_EQ(stored->primary_key(), 9);
    expect_randomized(*stored, today);

    auto fresh = make_entity<TEST_KEYED_DIARY>();
    // A key of 0 already fails the update step, so the insert check is not reached.
    EXPECT_EQ(test::violated_tag([&] { fresh->set_random_for_insert(); }), "valid_for_update");
    EXPECT_EQ(fresh->primary_key(), 0);
    expect_randomized(*fresh, today);
}

TEST(RandomEntity, UnhandledKindStopsAtItsFieldAfterEarlierFieldsChanged) {
    test::LOG_CAPTURE log;
    // id (kept), name (text: randomized), enumerate_id (64-bit integer: unimplemented).
    auto node = make_entity_with_key<test::TEST_NODE>(3);
    node->set_name("before");
    node->set_enumerate_id(11);
    EXPECT_EQ(test::violated_tag([&] { node->set_random_for_update(); }), "unimplemented");
    EXPECT_EQ(node->primary_key(), 3);
    EXPECT_EQ(node->name().size(), 22u);
    // Nothing is rolled back: the name set before the failure stays random, while the refused
    // column keeps its 11.
    EXPECT_EQ(node->enumerate_id(), 11);

    // The first column after the key is a 32-bit integer: nothing changes.
    auto sample = make_entity_with_key<test::TEST_SAMPLE>(4);
    EXPECT_EQ(test::violated_tag([&] { sample->set_random_for_insert(); }), "unimplemented");
    EXPECT_EQ(sample->primary_key(), 4);
    EXPECT_EQ(sample->label, "");
    EXPECT_EQ(sample->day, DATE(1970, 1, 1));
}

TEST(RandomEntity, WattColumnRefusesTheRandomWatt) {
    test::LOG_CAPTURE log;
    auto entity = make_entity_with_key<TEST_POWER>(2);
    EXPECT_EQ(test::violated_tag([&] { entity->set_random_for_update(); }),
              "couldnt_transform_type_to_result");
    // RANDOMIZER does produce a WATT here, as its own test shows; the column then refuses it, so
    // the field keeps its default.
    EXPECT_EQ(entity->power, WATT());
}

TEST(RandomEntity, UpdateWalksTheFieldsInMappingOrder) {
    test::LOG_CAPTURE log;
    auto diary = make_entity_with_key<TEST_KEYED_DIARY>(5);
    diary->set_random_for_update();
    std::vector<std::string> set_columns;
    for (const std::string& line : log.texts()) {
        const std::size_t at = line.find("call_setter->");
        // 13 is the length of "call_setter->". What follows it up to " := " is the column name, so
        // "call_setter->note := ..." gives "note".
        if (at != std::string::npos) set_columns.push_back(line.substr(at + 13, line.find(" := ") - at - 13));
    }
    // The key column is missing from the list, which shows that its setter is not called at all.
    EXPECT_EQ(set_columns, (std::vector<std::string>{"note", "day", "stamp"}));
}

}  // namespace
}  // namespace ewf
