/*
 * Tests how an entity exchanges its fields with a database row, a JSON body and the log. The field
 * mapping drives these paths: it fixes the order of the output and decides which column name finds
 * a setter. Foreign key columns are part of the mapping but refuse to be set. Input problems show
 * up in three ways, and the tests keep them apart: a log line for a skipped column, an error kept
 * on the entity for an empty row or unreadable body, and a contract violation for a bad value or a
 * missing key.
 */
#include "persistence/entities/db_entity.hpp"

#include <gtest/gtest.h>

#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"

namespace ewf {
namespace {

using test::TEST_NODE;
using test::TEST_SAMPLE;

// A row of named columns, as a service would hold it.
class FIXED_ROW : public RESULT_ROW, public RESULT_ROW_SOURCE {
  public:
    // Columns in the order of the row. An empty optional stands for a column that is present but
    // has no value, which differs from a column that is not listed.
    std::vector<std::pair<std::string, std::optional<FIELD_VALUE>>> columns;

    int column_count() const override { return static_cast<int>(columns.size()); }
    // Columns are numbered from 1, as the subtraction shows, so i has to lie between 1 and
    // column_count(). The same holds for value().
    std::optional<std::string> column_name(int i) const override { return columns[i - 1].first; }
    std::optional<FIELD_VALUE> value(int i) const override { return columns[i - 1].second; }
    const std::vector<std::string>* last_column_names() const override { return &names_; }
    // The object is both the source and its single row, so the pointer stays usable only as long
    // as this object lives.
    const RESULT_ROW* current_row() const override { return this; }

  private:
    std::vector<std::string> names_;
};

std::vector<std::string> names_of(const FIELDS_MAPPING& mapping) {
    std::vector<std::string> names;
    for (const DB_FIELD& field : mapping) names.push_back(field.db_field_name());
    return names;
}

// The key comes first in the mapping, and out() prints the fields in that same order. The foreign
// key enumerate_id is listed and printed although it is among the names refused by the setters.
TEST(DbEntityTest, MappingStartsWithTheKeyAndForeignKeysAreNotSettable) {
    auto node = make_entity<TEST_NODE>();
    EXPECT_EQ(names_of(node->fields_mapping()), (std::vector<std::string>{"id", "name", "enumerate_id"}));
    EXPECT_EQ(node->invalid_field_names_for_setter(), std::vector<std::string>{"enumerate_id"});
    EXPECT_EQ(node->table_name(), "test_node");
    // The table name need not follow from the class name: this entity uses "sample", while its
    // lowercase class name is "test_sample".
    EXPECT_EQ(make_entity<TEST_SAMPLE>()->table_name(), "sample");
    EXPECT_EQ(make_entity<TEST_SAMPLE>()->class_name_lowercase(), "test_sample");
    EXPECT_EQ(node->out(), "id:0|name:|enumerate_id:0|");
}

// Key 0 marks an entity that is not stored yet and can only be inserted. A positive key such as 5
// allows only an update, and a negative one is refused when the entity is made.
TEST(DbEntityTest, KeysDecideInsertOrUpdate) {
    auto fresh = make_entity_with_key<TEST_NODE>(0);
    EXPECT_TRUE(fresh->valid_for_insert());
    EXPECT_FALSE(fresh->valid_for_update());
    auto stored = make_entity_with_key<TEST_NODE>(5);
    EXPECT_FALSE(stored->valid_for_insert());
    EXPECT_TRUE(stored->valid_for_update());
    EXPECT_EQ(test::violated_tag([] { make_entity_with_key<TEST_NODE>(-1); }), "valid_primary_key");
}

TEST(DbEntityTest, RowSetsNamedColumnsOnly) {
    test::LOG_CAPTURE log;
    auto node = make_entity<TEST_NODE>();
    node->set_name("kept");
    FIXED_ROW row;
    // Each column takes a different path: id is set, name has no value and leaves the field as it
    // was, NAME matches no setter because the lookup respects case, enumerate_id is a foreign key,
    // and other is unknown. None of them stops the columns after it.
    row.columns = {{"id", std::int64_t{12}},
                   {"name", std::nullopt},
                   {"NAME", std::string("upper")},
                   {"enumerate_id", std::int64_t{3}},
                   {"other", std::int32_t{1}}};
    node->set_from_db_service(row);
    EXPECT_EQ(node->primary_key(), 12);
    EXPECT_EQ(node->name(), "kept");
    EXPECT_EQ(node->enumerate_id(), 0);
    // The list is held in one variable so that the iterators passed to find and the end they are
    // compared with belong to the same container.
    auto texts = log.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "(TEST_NODE):set_from_db_service->wont Call setter from Void value:name"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "(TEST_NODE):call_setter_from_db_field_name->Field:NAME:upper<- has not been found "
                        "into the setters"),
              texts.end());
    // The summary has to be the last line, because it shows the entity after all the columns have
    // been handled.
    EXPECT_EQ(texts.back(), "(TEST_NODE):set_from_db_service:id:12|name:kept|enumerate_id:0|");
}

// A row without columns is an expected outcome and leaves an ENTITY_NOT_FOUND error on the entity.
// A row that has columns but no id breaks a contract instead, as shown by the second half.
TEST(DbEntityTest, RowWithoutColumnsOrKeyIsAnError) {
    test::LOG_CAPTURE log;
    FIXED_ROW empty;
    auto node = make_entity<TEST_NODE>();
    node->set_from_db_service(empty);
    ASSERT_TRUE(node->has_error());
    EXPECT_EQ(node->last_error()->out(), "ENTITY_NOT_FOUND:Given resultset is empty");

    FIXED_ROW keyless;
    keyless.columns = {{"name", std::string("x")}};
    EXPECT_EQ(test::violated_tag([&] { make_entity<TEST_NODE>()->set_from_db_service(keyless); }),
              "valid_last_error");
}

// The kinds differ in how they are written: power, tension and current become quoted text, while
// energy stays a number. The current of 1234567 shows the six significant digits of that text,
// "1.23457e+06". The factor 0.1f prints like the double 0.1; plain widening would print
// 0.10000000149011612.
TEST(DbEntityTest, JsonOfEveryKind) {
    auto sample = make_entity_with_key<TEST_SAMPLE>(3);
    sample->count = 4;
    sample->label = "Line \"1\"";
    sample->note = WIDE_TEXT{"\xE2\x82\xAC"};
    sample->factor = 0.1f;
    sample->total = 0.1;
    sample->day = DATE(2019, 3, 5);
    sample->stamp = DATE_TIME(2019, 3, 5, 7, 4, 9);
    sample->power = WATT::make_from_integer_64(1500);
    sample->energy = K_WATT_H::make_from_real_64(2.5);
    sample->tension = VOLT::make_from_real(230.5f);
    sample->current = AMPERE::make_from_real(1234567.0f);
    // The largest unsigned 64-bit number, which would come out as -1 if it passed through a signed
    // type.
    sample->serial = 18446744073709551615u;
    EXPECT_EQ(
        sample->to_json_string(),
        R"({"id":3,"count":4,"label":"Line \"1\"","note":"€","factor":0.10000000000000001,)"
        R"("total":0.10000000000000001,"day":"2019-03-05","stamp":"2019-03-05 07:04:09","power":"1500",)"
        R"("energy":2.5,"tension":"230.5","current":"1.23457e+06","serial":18446744073709551615})");
    // Names added to this list are left out of the JSON of this one object. The search for
    // "factor" is reliable because the word occurs nowhere else in the output.
    sample->json_unexported_field_names().push_back("factor");
    EXPECT_EQ(sample->to_json_string().find("factor"), std::string::npos);
    EXPECT_EQ(make_entity_with_key<TEST_NODE>(7)->to_json_string(), R"({"id":7,"name":"","enumerate_id":0})");
}

// A mapped field missing from the body is logged and keeps its value, so the key stays 0 without
// an id. The foreign key and the unknown "extra" are passed over without an error.
TEST(DbEntityTest, JsonBodySetsMappedColumns) {
    test::LOG_CAPTURE log;
    auto node = make_entity_from_json<TEST_NODE>(R"({"name":"Line 1","enumerate_id":4,"extra":true})");
    EXPECT_EQ(node->name(), "Line 1");
    EXPECT_EQ(node->primary_key(), 0);
    EXPECT_EQ(node->enumerate_id(), 0);
    auto texts = log.texts();
    EXPECT_NE(
        std::find(
            texts.begin(), texts.end(),
            R"((TEST_NODE):set_from_json_object-> fieldname 'id' not found into json object:{"name":"Line 1","enumerate_id":4,"extra":true})"),
        texts.end());
    EXPECT_EQ(make_entity_from_json<TEST_NODE>(R"({"id":9,"name":"x"})")->primary_key(), 9);

    auto sample = make_entity_from_json<TEST_SAMPLE>(
        R"({"power":"1500","energy":0.1,"stamp":"2019-03-05 07:04:09","day":"2019-03-05","factor":"2.5","count":"7"})");
    EXPECT_EQ(sample->power.item(), 1500);
    // The energy passes through single precision when it is read, so 0.1 arrives as the nearest
    // float widened to a double.
    EXPECT_EQ(sample->energy.item(), 0.10000000149011612);
    EXPECT_EQ(sample->stamp, DATE_TIME(2019, 3, 5, 7, 4, 9));
    EXPECT_EQ(sample->day, DATE(2019, 3, 5));
    EXPECT_EQ(sample->factor, 2.5f);
    EXPECT_EQ(sample->count, 7);
    EXPECT_EQ(make_entity_from_json<TEST_SAMPLE>(R"({"power":1500})")->power.item(), 1500);
}

// "[1,2]" and "7" are valid JSON but no objects, so they are reported like unreadable text: the
// entity keeps a PARSE_ERROR and its fields stay untouched.
TEST(DbEntityTest, BadBodies) {
    test::LOG_CAPTURE log;
    for (const char* body : {"[1,2]", "not json", "7"}) {
        auto node = make_entity_from_json<TEST_NODE>(body);
        ASSERT_TRUE(node->has_error()) << body;
        EXPECT_EQ(node->last_error()->type(), "PARSE_ERROR");
        // Searching backwards from position 0 tests for a prefix, so whatever the message adds
        // after the line break does not matter.
        EXPECT_EQ(node->last_error()->message().rfind(
                      "Error parsing Json object from string, parser is not valid:\n", 0),
                  0u);
        EXPECT_EQ(node->name(), "");
    }
    // These bodies are proper objects with a value of the wrong type, which violates a contract. A
    // null name fails here, whereas a database column without a value is skipped.
    const std::pair<const char*, const char*> failing[] = {
        {R"({"name":null})", "couldnt_transform_type_to_result"},
        {R"({"name":5})", "couldnt_transform_type_to_result"},
        {R"({"id":1.5})", "is_integer_64"},
        {R"({"id":"x"})", "is_integer_64"},
    };
    for (const auto& [body, tag] : failing) {
        EXPECT_EQ(test::violated_tag([&] { make_entity_from_json<TEST_NODE>(body); }), tag) << body;
    }
}

TEST(DbEntityTest, SetterCallsAreLogged) {
    test::LOG_CAPTURE log;
    auto node = make_entity<TEST_NODE>();
    node->call_setter_from_db_field_name("name", std::string("a"));
    // Stops the test if nothing was logged, since the next line reads the first entry.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].text, "(DB_FIELD):call_setter->name := a");
    // Naming a foreign key directly is a violation, while the row and JSON readers step over such
    // a column by themselves.
    EXPECT_EQ(
        test::violated_tag([&] { node->call_setter_from_db_field_name("enumerate_id", std::int64_t{1}); }),
        "not invalid_field_names_for_setter.has (a_db_field_name)");
}

}  // namespace
}  // namespace ewf
