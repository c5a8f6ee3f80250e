/*
 * Fixes the exact SQL text written by criteria, joins, order clauses and the WHERE part of a
 * request, down to spaces, tabs and line breaks. Most tests run a table of inputs through a make
 * function and compare what to_sql returns. Contracts on arguments are checked at creation, so an
 * object that exists can be written. A request gathers its criteria first and joins them only when
 * its text is asked for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "persistence/sql/constraint.hpp"
#include "persistence/sql/date_constraint.hpp"
#include "persistence/sql/db_request.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "persistence/sql/inner_join.hpp"
#include "persistence/sql/left_join.hpp"
#include "persistence/sql/order_clause.hpp"
#include "persistence/sql/sql_util.hpp"
#include "persistence/sql/string_constraint.hpp"
#include "support/contract_expect.hpp"

namespace ewf {
namespace {

// The operators carry their own surrounding spaces: with this one, "id" and 7 give "id = 7". A
// bare "=" is refused in the contract test below.
const std::string equal{CONSTRAINT::equal_operator};
const std::string like{CONSTRAINT::like_operator};
const std::string ilike{CONSTRAINT::ilike_operator};

// The value is a FIELD_VALUE, so the rows spell out integer widths and std::string to choose the
// type it holds. The table is optional.
struct FIELD_CASE {
    std::optional<std::string> table;
    std::string field;
    std::string op;
    FIELD_VALUE value;
    std::string expected;
};

TEST(SqlCriteriaTest, FieldConstraintTexts) {
    // A missing table and an empty one both leave out the prefix and its dot. Text is quoted with
    // inner quotes doubled, so O'Brien's becomes 'O''Brien''s', while % and _ pass through and
    // keep working as wildcards. The last row would come out as -1 if the value went through a
    // signed type.
    const FIELD_CASE cases[] = {
        {"measuring_point", "id", equal, std::int64_t{7}, "measuring_point.id = 7"},
        {std::nullopt, "id", equal, std::int64_t{-12}, "id = -12"},
        {"", "id", equal, std::int32_t{3}, "id = 3"},
        {"event", "class_name", ilike, std::string("%Charge_"), "event.class_name ILIKE '%Charge_'"},
        {std::nullopt, "name", like, std::string("O'Brien's"), "name LIKE 'O''Brien''s'"},
        {std::nullopt, "name", equal, std::string(""), "name = ''"},
        {"t", "serial", equal, std::numeric_limits<std::uint64_t>::max(), "t.serial = 18446744073709551615"},
    };
    for (const FIELD_CASE& c : cases) {
        auto criterion = FIELD_CONSTRAINT::make(c.table, c.field, c.op, c.value);
        EXPECT_EQ(criterion->to_sql(), c.expected);
        EXPECT_EQ(criterion->operator_(), c.op) << c.expected;
    }
}

struct DATE_CASE {
    std::optional<std::string> table;
    DATE_TIME start;
    DATE_TIME end;
    std::string expected;
};

TEST(SqlCriteriaTest, DateConstraintTexts) {
    // Month and day are written without padding but the time with two digits, as in 2019-3-5
    // 07:04:09.
    const DATE_CASE cases[] = {
        {std::nullopt, DATE_TIME(2019, 3, 5), DATE_TIME(2019, 3, 6),
         "timestamp BETWEEN '2019-3-5 00:00:00' AND '2019-3-6 00:00:00'"},
        // Equal ends are a valid range; milliseconds are not written.
        {"charge_unit", DATE_TIME(2019, 3, 5, 7, 4, 9, 500), DATE_TIME(2019, 3, 5, 7, 4, 9, 500),
         "charge_unit.timestamp BETWEEN '2019-3-5 07:04:09' AND '2019-3-5 07:04:09'"},
        {"", DATE_TIME(2023, 12, 15, 22, 4, 5), DATE_TIME(2024, 1, 1, 0, 0, 1),
         "timestamp BETWEEN '2023-12-15 22:04:05' AND '2024-1-1 00:00:01'"},
    };
    for (const DATE_CASE& c : cases) {
        auto range = DATE_CONSTRAINT::make_from_interval(c.table, c.start, c.end, "timestamp");
        EXPECT_EQ(range->to_sql(), c.expected);
        // The range keeps the full values it was given; the milliseconds are lost in the text
        // only.
        EXPECT_EQ(range->start_date_time(), c.start);
        EXPECT_EQ(range->end_date_time(), c.end);
        EXPECT_EQ(range->operator_(), CONSTRAINT::between_operator);
    }
    // The quotes are part of the result, so a caller must not add its own.
    EXPECT_EQ(SQL_UTIL::date_time_to_sql_timestamp(DATE_TIME(2019, 3, 5, 7, 4, 9)), "'2019-3-5 07:04:09'");
}

TEST(SqlCriteriaTest, StringConstraintIsWrittenUnchanged) {
    auto criterion = STRING_CONSTRAINT::make("branch_id=7");
    EXPECT_EQ(criterion->to_sql(), "branch_id=7");
    // The operator plays no part in the text: the content keeps its "=" without the spaces that
    // equal_operator would bring.
    EXPECT_EQ(criterion->operator_(), CONSTRAINT::equal_operator);
}

TEST(SqlCriteriaTest, ContractsOfCreation) {
    const DATE_TIME day(2019, 3, 5);
    // std::function gives lambdas of different types one element type, so that they fit in one
    // table. The ways of ordering carry a leading space just as the operators carry theirs, which
    // is why a plain "ASC" is refused. In the row with an empty date field both ends are the same
    // day, a valid range, so the field is the only breach.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { FIELD_CONSTRAINT::make("t", "id", " <> ", std::int64_t{1}); }, "valid_operator (an_operator)"},
        // The join texts are not operators.
        {[] { FIELD_CONSTRAINT::make("t", "id", CONSTRAINT::and_statement, std::int64_t{1}); },
         "valid_operator (an_operator)"},
        {[] { FIELD_CONSTRAINT::make("t", "id", "=", std::int64_t{1}); }, "valid_operator (an_operator)"},
        {[] { FIELD_CONSTRAINT::make("t", "", equal, std::int64_t{1}); }, "not field.is_empty"},
        {[] { FIELD_CONSTRAINT::make("t", "id", CONSTRAINT::between_operator, std::int64_t{1}); }, ""},
        {[&] { DATE_CONSTRAINT::make_from_interval(std::nullopt, day.add_days(1), day, "timestamp"); },
         "start_date_time <= end_date_time"},
        {[&] { DATE_CONSTRAINT::make_from_interval(std::nullopt, day, day, ""); }, "not field.is_empty"},
        {[] { STRING_CONSTRAINT::make(""); }, "not content.is_empty"},
        {[] { ORDER_CLAUSE::make(std::nullopt, "timestamp", "ASC"); }, "valid_way (way)"},
        {[] { ORDER_CLAUSE::make(std::nullopt, "timestamp", ""); }, "valid_way (way)"},
        {[] { ORDER_CLAUSE::make(std::nullopt, "timestamp", ORDER_CLAUSE::desc_way); }, ""},
    };
    for (const auto& [action, tag] : cases) {
        EXPECT_EQ(test::violated_tag(action), tag);
    }
}

// Shortens the tables below: each text becomes one raw criterion, in the order given.
std::vector<CONSTRAINT_REF> strings(std::initializer_list<const char*> contents) {
    std::vector<CONSTRAINT_REF> result;
    for (const char* content : contents) result.push_back(STRING_CONSTRAINT::make(content));
    return result;
}

TEST(SqlCriteriaTest, WhereTexts) {
    // Without criteria there is no WHERE at all. Otherwise each criterion starts on its own tabbed
    // line and the join text ends the line before it: a=1, then " AND ", a line break, a tab and
    // b=2. A row without a join statement keeps the request's default, " AND ".
    const struct {
        std::vector<CONSTRAINT_REF> criteria;
        std::optional<std::string> join_statement;
        std::string expected;
    } cases[] = {
        {{}, std::nullopt, ""},
        {strings({"a=1"}), std::nullopt, "\nWHERE \n\ta=1"},
        {strings({"a=1", "b=2"}), std::nullopt, "\nWHERE \n\ta=1 AND \n\tb=2"},
        {{STRING_CONSTRAINT::make("a=1"), FIELD_CONSTRAINT::make("t", "c", equal, std::int64_t{3}),
          STRING_CONSTRAINT::make("d=4")},
         std::nullopt,
         "\nWHERE \n\ta=1 AND \n\tt.c = 3 AND \n\td=4"},
        {strings({"a=1", "b=2"}), std::string(CONSTRAINT::or_statement), "\nWHERE \n\ta=1 OR \n\tb=2"},
    };
    for (const auto& c : cases) {
        auto request = DB_REQUEST::default_create();
        // The list is changed in place through the returned reference.
        for (const CONSTRAINT_REF& criterion : c.criteria) request->constraints().push_back(criterion);
        if (c.join_statement) request->set_constraints_join_statement(*c.join_statement);
        EXPECT_EQ(request->to_sql(), c.expected);
    }
}

TEST(SqlCriteriaTest, WhereTextNeverEndsWithTheJoinText) {
    // Only one trailing join text is cut: a criterion ending with one leaves the text ending so.
    auto request = DB_REQUEST::default_create();
    // Joining gives "a=1 AND " followed by " AND ". Cutting one join text leaves "a=1 AND ", which
    // still ends with it and so breaks the postcondition.
    request->constraints().push_back(STRING_CONSTRAINT::make("a=1 AND "));
    EXPECT_EQ(test::violated_tag([&] { request->to_sql(); }),
              "not result.ends_with (constraints_join_statement)");
}

TEST(SqlCriteriaTest, JoinTexts) {
    // The arguments are the joined table, its alias, then the table and field of each side of the
    // condition. The alias is not put into the condition by itself: the enumerate row passes
    // enumerate_join_status again as the right-hand table.
    const std::pair<JOIN_REF, std::string> cases[] = {
        {INNER_JOIN::make_from_fields("event_entity", std::nullopt, "event_entity", "event_id", "event",
                                      "id"),
         "INNER JOIN event_entity ON event_entity.event_id = event.id"},
        {INNER_JOIN::make_from_fields("charge_template_charge_unit", std::nullopt, "charge_template", "id",
                                      "charge_template_charge_unit", "charge_template_id"),
         "INNER JOIN charge_template_charge_unit ON charge_template.id = "
         "charge_template_charge_unit.charge_template_id"},
        {LEFT_JOIN::make_from_fields("enumerate", "enumerate_join_status", "measure_unit", "an_index_id",
                                     "enumerate_join_status", "id"),
         "LEFT JOIN enumerate enumerate_join_status ON measure_unit.an_index_id = enumerate_join_status.id"},
        // An empty alias keeps its space.
        {INNER_JOIN::make_from_fields("charge_unit", "", "a", "b", "c", "d"),
         "INNER JOIN charge_unit  ON a.b = c.d"},
        {LEFT_JOIN::default_create(), "LEFT JOIN   ON . = ."},
    };
    for (const auto& [join, expected] : cases) EXPECT_EQ(join->to_sql(), expected);
}

TEST(SqlCriteriaTest, OrderClauseTexts) {
    const std::pair<ORDER_CLAUSE_REF, std::string> cases[] = {
        {ORDER_CLAUSE::make("charge_unit", "timestamp", ORDER_CLAUSE::asc_way), "charge_unit.timestamp ASC"},
        {ORDER_CLAUSE::make(std::nullopt, "timestamp", ORDER_CLAUSE::desc_way), "timestamp DESC"},
    };
    for (const auto& [clause, expected] : cases) EXPECT_EQ(clause->to_sql(), expected);
}

TEST(SqlCriteriaTest, RequestHoldsEachOrderClauseOnce) {
    auto request = DB_REQUEST::default_create();
    EXPECT_FALSE(request->has_relationships());
    EXPECT_EQ(request->constraints_join_statement(), " AND ");
    EXPECT_TRUE(request->order_clauses().empty());

    // Two separate objects with the same SQL text, needed to tell identity from equality below.
    auto first = ORDER_CLAUSE::make(std::nullopt, "timestamp", ORDER_CLAUSE::asc_way);
    auto equal_text = ORDER_CLAUSE::make(std::nullopt, "timestamp", ORDER_CLAUSE::asc_way);
    request->add_order_clause(first);
    request->add_order_clause(first);
    request->add_order_clause(equal_text);
    // Adding the same object twice keeps one entry, but the clause with equal text stays as a
    // second one. Duplicates are recognised by reference, not by content, and the order of adding
    // is kept.
    EXPECT_EQ(request->order_clauses(), (std::vector<ORDER_CLAUSE_REF>{first, equal_text}));
    // A null clause is refused by the precondition and not silently skipped.
    EXPECT_EQ(test::violated_tag([&] { request->add_order_clause(nullptr); }), "attached a_order_clause");
}

}  // namespace
}  // namespace ewf
