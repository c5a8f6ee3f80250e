// UF values, invoices, electricity invoices and customer invoices: defaults, columns,
// relationships, JSON in and out, the UF value rule and the dates of new records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "base/json_util.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "platform/time/date_time.hpp"
#include "reference/branch.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/customer_invoice.hpp"
#include "reference/electricity_invoice.hpp"
#include "reference/electricity_rate.hpp"
#include "reference/invoice.hpp"
#include "reference/uf.hpp"
#include "support/contract_expect.hpp"
#include "support/entity_shape.hpp"

namespace ewf {
namespace {

using names = std::vector<std::string>;
using test::expect_links;

// Expected dates pass through the JSON exporter's own formatter, so the cases that use this check
// which day an entity takes, not how the day is spelled. The literal dates further down check the
// spelling.
std::string api_date(const DATE& date) {
    return JSON_UTIL().date_to_api_export(date);
}

TEST(BillingEntitiesTest, NewEntitiesColumnsAndJson) {
    using k = field_kind;
    // Made a moment apart: should midnight fall between them, the case is skipped.
    const DATE utc_today = DATE_TIME::now_utc().date();
    // Both clocks are read because the CUSTOMER_INVOICE case expects the local day and the other
    // three the UTC day, and the two differ for part of each day in any zone away from UTC.
    const DATE local_today = DATE_TIME::now_local().date();
    const struct {
        ENTITY_REF entity;
        const char* table;
        names columns;
        std::vector<field_kind> kinds;
        names exported;  // empty: not exported to joins
        std::string json;
    } cases[] = {
        {make_entity<UF>(),
         "uf",
         {"id", "name", "a_date", "value"},
         {k::integer_64, k::text, k::date, k::real_64},
         {"id", "name", "a_date", "value"},
         R"({"id":0,"name":"","a_date":")" + api_date(utc_today) + R"(","value":0})"},
        {make_entity<INVOICE>(),
         "invoice",
         {"id", "a_date", "amount"},
         {k::integer_64, k::date, k::natural_64},
         {},
         R"({"id":0,"a_date":")" + api_date(utc_today) + R"(","amount":0})"},
        {make_entity<ELECTRICITY_INVOICE>(),
         "electricity_invoice",
         {"id", "a_date", "amount", "electricity_amount"},
         {k::integer_64, k::date, k::natural_64, k::natural_64},
         {},
         R"({"id":0,"a_date":")" + api_date(utc_today) + R"(","amount":0,"electricity_amount":0})"},
        {make_entity<CUSTOMER_INVOICE>(),
         "customer_invoice",
         {"id", "name", "a_date", "consumption_amount"},
         {k::integer_64, k::text, k::date, k::k_watt_h},
         {"id", "name", "a_date", "consumption_amount"},
         R"({"id":0,"name":"","a_date":")" + api_date(local_today) + R"(","consumption_amount":0})"},
    };
    // The entities were made while the table was being filled, so an unchanged day on both clocks
    // here proves that each default date was taken on the day captured above.
    if (DATE_TIME::now_utc().date() != utc_today || DATE_TIME::now_local().date() != local_today) {
        GTEST_SKIP() << "midnight passed";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        test::expect_new_entity(*c.entity, c.table, c.columns, c.kinds, c.exported);
        // The JSON of a new entity holds its columns alone, in column order. A relationship with
        // nothing attached adds no member, as the CUSTOMER_INVOICE text shows for its three links.
        EXPECT_EQ(c.entity->to_json_string(), c.json);
    }
}

TEST(BillingEntitiesTest, RelationshipsInRegistrationOrder) {
    auto uf = make_entity<UF>();
    // The key column uf_id is the one that the MANY_TO_ONE link of CUSTOMER_INVOICE names below,
    // so both ends of the relationship must keep using the same column name.
    expect_links(*uf, {{&uf->customer_invoices_relationship(), "ONE_TO_MANY", &CUSTOMER_INVOICE::descriptor(),
                        false, "", "uf_id"}});

    auto electricity = make_entity<ELECTRICITY_INVOICE>();
    // The order of these two rows also decides where the related objects stand in the JSON text of
    // the next test, so a changed registration order breaks both.
    expect_links(*electricity, {{&electricity->consumption_sector_relationship(), "ONE_TO_ONE",
                                 &CONSUMPTION_SECTOR::descriptor(), false, "", "consumption_sector_id"},
                                {&electricity->electricity_rate_relationship(), "ONE_TO_ONE",
                                 &ELECTRICITY_RATE::descriptor(), false, "", "electricity_rate_id"}});
    // The relationship refers back to the invoice that holds it, compared by address and not by
    // content.
    EXPECT_EQ(electricity->consumption_sector_relationship().primary(), electricity.get());

    auto customer = make_entity<CUSTOMER_INVOICE>();
    expect_links(
        *customer,
        {{&customer->uf_relationship(), "MANY_TO_ONE", &UF::descriptor(), true, "", "uf_id"},
         {&customer->electricity_rate_relationship(), "MANY_TO_ONE", &ELECTRICITY_RATE::descriptor(), false,
          "", "electricity_rate_id"},
         {&customer->branch_relationship(), "MANY_TO_ONE", &BRANCH::descriptor(), true, "", "branch_id"}});
}

TEST(BillingEntitiesTest, ElectricityInvoiceIsAnInvoiceWithOneKeyNumberedByTheInvoices) {
    EXPECT_TRUE(ELECTRICITY_INVOICE::descriptor().conforms_to(INVOICE::descriptor()));
    auto invoice = make_entity_with_key<ELECTRICITY_INVOICE>(9);
    EXPECT_EQ(invoice->primary_key(), 9);
    // Read through the base, the key must still be 9. A second key in the INVOICE part would keep
    // its default instead of the key given above.
    EXPECT_EQ(dynamic_cast<INVOICE&>(*invoice).primary_key(), 9);
    // Both invoice types name the same sequence, so plain and electricity invoices share one
    // numbering.
    EXPECT_EQ(invoice->sequence_name(), "invoice");
    EXPECT_EQ(make_entity<INVOICE>()->sequence_name(), "invoice");
    EXPECT_EQ(make_entity<UF>()->sequence_name(), "uf");

    const std::string today = api_date(DATE_TIME::now_utc().date());  // of the rate made from its key
    // The related objects come first and the columns in reverse, so the reader has to match
    // members by name and not by position.
    auto read = make_entity_from_json<ELECTRICITY_INVOICE>(
        R"({"electricity_rate":{"id":2},"consumption_sector":{"id":1},"electricity_amount":1612,)"
        R"("amount":189720,"a_date":"2025-01-31"})");
    ASSERT_FALSE(read->has_error());
    // Columns first, then the related objects in registration order.
    EXPECT_EQ(read->to_json_string(),
              R"({"id":0,"a_date":"2025-01-31","amount":189720,"electricity_amount":1612,)"
              R"("consumption_sector":{"id":1,"name":""},"electricity_rate":{"id":2,"energy_rate":0,)"
              R"("main_transmission_rate":0,"public_service_rate":0,"validity_start_date":")" +
                  today + R"(","validity_end_date":")" + today + R"("}})");
    // The record still has id 0, so a missing key does not stand in the way of an insert.
    EXPECT_TRUE(read->valid_for_insert());
}

TEST(BillingEntitiesTest, UfValueIsNeverNegative) {
    // The accepted values are those for which v >= 0 holds. NaN fails because an ordered
    // comparison with it is false, -1e-300 shows that there is no tolerance below zero, and
    // infinity passes.
    const struct {
        double value;
        const char* tag;
    } cases[] = {
        {-1, "valid_value (v)"},
        {-1e-300, "valid_value (v)"},
        {std::numeric_limits<double>::quiet_NaN(), "valid_value (v)"},
        {0, ""},
        {27000.5, ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto uf = make_entity<UF>();
        // A known good value goes in first, so that a refused call can be told from one that
        // stored the bad value before failing.
        uf->set_item(3);
        EXPECT_EQ(test::violated_tag([&] { uf->set_item(c.value); }), c.tag);
        // An empty tag in the table means that the value is accepted, in which case 3 has been
        // replaced.
        if (*c.tag != '\0') {
            EXPECT_EQ(uf->item(), 3);  // the former value is kept
        }
    }
    // The rule also holds for values read from JSON: -1 violates the same contract and does not
    // yield a record marked with an error.
    EXPECT_EQ(test::violated_tag([] { make_entity_from_json<UF>(R"({"value":-1})"); }), "valid_value (v)");
    auto half = make_entity_from_json<UF>(R"({"name":"UF","a_date":"2019-03-05","value":0.5})");
    EXPECT_EQ(half->to_json_string(), R"({"id":0,"name":"UF","a_date":"2019-03-05","value":0.5})");
    // The text opens with the item, then lists each column as name:value closed by a bar, in
    // column order.
    EXPECT_EQ(half->out(), "0.5 id:0|name:UF|a_date:2019-03-05|value:0.5|");
}

// Local time zones as POSIX TZ texts (the sign is west of UTC), no time-zone files needed.
class LOCAL_ZONE {
  public:
    // The former zone is copied into old_ before setenv runs, since the pointer from getenv may
    // not survive a change of the environment. The tzset call makes the C library take up the new
    // zone at once.
    explicit LOCAL_ZONE(const char* zone) {
        const char* old = std::getenv("TZ");
        if (old != nullptr) old_ = old;
        had_ = old != nullptr;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Restores the zone when the scope ends, also when a loop body is left by continue. TZ belongs
    // to the whole process, so without this the later tests would run in the wrong zone.
    ~LOCAL_ZONE() {
        if (had_) {
            ::setenv("TZ", old_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::string old_;
    // Keeps an unset TZ apart from one set to an empty text; the destructor removes the variable
    // in the first case.
    bool had_ = false;
};

TEST(BillingEntitiesTest, NewCustomerInvoiceTakesTheLocalDateOtherRecordsTheUtcDate) {
    // Twelve hours behind and fourteen ahead: at any moment one of them is on another day than UTC.
    for (const auto& [zone, hours] : {std::pair{"WEST+12", -12}, std::pair{"EAST-14", 14}}) {
        SCOPED_TRACE(zone);
        // The zone has to be in force before the entities are made, because they take their dates
        // at that moment.
        LOCAL_ZONE local(zone);
        const DATE_TIME before = DATE_TIME::now_utc();
        auto customer = make_entity<CUSTOMER_INVOICE>();
        auto uf = make_entity<UF>();
        auto electricity = make_entity<ELECTRICITY_INVOICE>();
        if (DATE_TIME::now_utc().date() != before.date() ||
            DATE_TIME::now_utc().add_hours(hours).date() != before.add_hours(hours).date()) {
            continue;  // midnight passed in one of the clocks
        }
        // Adding hours to UTC gives the zone's wall clock. At 13:00 UTC on the 10th, WEST+12 shows
        // 01:00 on the 10th and EAST-14 shows 03:00 on the 11th, so there only the second turn
        // tells the two dates apart.
        EXPECT_EQ(customer->a_date(), before.add_hours(hours).date());
        EXPECT_EQ(uf->a_date(), before.date());
        EXPECT_EQ(electricity->date(), before.date());
    }
}

TEST(BillingEntitiesTest, CustomerInvoiceFromJsonWithItsLinks) {
    auto invoice = make_entity_from_json<CUSTOMER_INVOICE>(
        R"({"name":"Jan","a_date":"2019-01-31","consumption_amount":1612.5,)"
        R"("uf":{"id":4},"electricity_rate":{"id":1},"branch":{"id":2}})");
    ASSERT_FALSE(invoice->has_error());
    EXPECT_EQ(invoice->consumption_amount().to_real_64(), 1612.5);
    EXPECT_EQ(invoice->a_date(), DATE(2019, 1, 31));
    EXPECT_TRUE(invoice->valid_for_insert());
    const std::pair<MANY_TO_ONE*, std::int64_t> links[] = {{&invoice->uf_relationship(), 4},
                                                           {&invoice->electricity_rate_relationship(), 1},
                                                           {&invoice->branch_relationship(), 2}};
    for (const auto& [link, key] : links) {
        // The cast gives null for a link that was not filled from the JSON, so the assertion has
        // to come before the key is read.
        auto related = std::dynamic_pointer_cast<PK_DB_ENTITY>(link->secondary());
        ASSERT_NE(related, nullptr);
        EXPECT_EQ(related->primary_key(), key);
    }
    // A consumption read through a JSON number keeps 32-bit precision, as every coerced real.
    auto coarse = make_entity_from_json<CUSTOMER_INVOICE>(R"({"consumption_amount":0.1})");
    // The nearest 32-bit value to 0.1 reads 0.10000000149011612 when widened. The 1612.5 above
    // came through unchanged because 32 bits hold it exactly.
    EXPECT_EQ(coarse->consumption_amount().to_real_64(), 0.10000000149011612);
    EXPECT_EQ(
        test::violated_tag([] { make_entity_from_json<CUSTOMER_INVOICE>(R"({"consumption_amount":-1})"); }),
        "valid_value (v)");
}

}  // namespace
}  // namespace ewf
