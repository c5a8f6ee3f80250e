// The billing figures of a customer invoice on its loaded rate, branch and UF, in the widths
// the billing rules fix, and its due date. The unit configuration sets "vat-value" 0.19 and
// prices branch 77 with the fixed UF value 30000.5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "reference/branch.hpp"
#include "reference/customer_invoice.hpp"
#include "reference/electricity_rate.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"

namespace ewf {
namespace {

// Seventeen significant digits tell any two different doubles apart, so comparing these texts is
// as strict as comparing the values, and a failure shows the digits. The longest such text has 24
// characters, well within the buffer.
std::string g17(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// An invoice with its rate, branch and UF loaded; by default the figures' worked example.
struct PRICED_INVOICE {
    // The tests override single fields with designated initializers, which must follow the order
    // of declaration, so moving a field can stop them from compiling.
    float energy_rate = 10.5f;
    float main_transmission_rate = 2.25f;
    float public_service_rate = 3.125f;
    float discount_factor = 0.25f;
    double consumption = 100;
    double uf_value = 27000;
    // Key 3 is an ordinary branch, priced with its linked UF; key 77 selects the configured fixed
    // value.
    std::int64_t branch_key = 3;
    DATE date{2019, 5, 10};
    bool with_rate = true;
    bool with_branch = true;
    bool with_uf = true;

    // Builds the invoice in memory and attaches each related entity directly. A with_ flag set to
    // false leaves that link empty, which is how the tests below provoke the "attached"
    // preconditions.
    CUSTOMER_INVOICE_REF make() const {
        auto invoice = make_entity<CUSTOMER_INVOICE>();
        invoice->set_consumption_amount(K_WATT_H::make_from_real_64(consumption));
        invoice->set_date(date);
        if (with_rate) {
            auto rate = make_entity_with_key<ELECTRICITY_RATE>(1);
            rate->set_energy_rate(energy_rate);
            rate->set_main_transmission_rate(main_transmission_rate);
            rate->set_public_service_rate(public_service_rate);
            invoice->electricity_rate_relationship().set_secondary(rate);
        }
        if (with_branch) {
            auto branch = make_entity_with_key<BRANCH>(branch_key);
            // Factors out of bounds are accepted here; the bound is checked when a figure reads
            // the factor. The bound test relies on this to build its invoices.
            branch->set_discount_factor(discount_factor);
            invoice->branch_relationship().set_secondary(branch);
        }
        if (with_uf) {
            auto uf = make_entity_with_key<UF>(4);
            uf->set_item(uf_value);
            invoice->uf_relationship().set_secondary(uf);
        }
        return invoice;
    }
};

using FIGURE = std::function<double(const CUSTOMER_INVOICE&)>;
struct NAMED_FIGURE {
    const char* name;
    FIGURE figure;
};

// The order counts: the expected texts are compared with it by position, and the tests below pick
// figures by these names. The last two entries are wrapped, one to widen the 32-bit factor and one
// to read the value of the UF that uf() chooses.
const NAMED_FIGURE figures[] = {
    {"electricity_rate_value", &CUSTOMER_INVOICE::electricity_rate_value},
    {"clp_for_kwh", &CUSTOMER_INVOICE::clp_for_kwh},
    {"total_without_vat", &CUSTOMER_INVOICE::total_without_vat},
    {"total_vat", &CUSTOMER_INVOICE::total_vat},
    {"total_with_vat", &CUSTOMER_INVOICE::total_with_vat},
    {"distribution_company_price", &CUSTOMER_INVOICE::distribution_company_price},
    {"zem_discount", &CUSTOMER_INVOICE::zem_discount},
    {"uf_for_kwh", &CUSTOMER_INVOICE::uf_for_kwh},
    {"discount_factor", [](const CUSTOMER_INVOICE& i) { return static_cast<double>(i.discount_factor()); }},
    {"clp_uf", [](const CUSTOMER_INVOICE& i) { return i.uf()->item(); }},
};

// The "%.17g" texts of every figure, in the order of the table above.
std::vector<std::string> figure_texts(const CUSTOMER_INVOICE& invoice) {
    std::vector<std::string> texts;
    for (const NAMED_FIGURE& f : figures) texts.push_back(g17(f.figure(invoice)));
    return texts;
}

TEST(CustomerInvoiceFiguresTest, EveryFigureInItsWidths) {
    // In the worked example the rates add up to 10.5 + 2.25 + 3.125 = 15.875, and the discount of
    // 0.25 leaves 11.90625 per kWh. For 100 kWh that makes 1190.625 before VAT, which is 396.875
    // below the undiscounted 1587.5. Divided by the UF value 27000, the price per kWh is
    // 0.00044097.
    const struct {
        const char* label;
        PRICED_INVOICE invoice;
        std::vector<std::string> texts;
    } cases[] = {
        // The VAT rate is the 32-bit 0.19, widened: 0.1899999976158142.
        {"worked example",
         {},
         {"15.875", "11.90625", "1190.625", "226.21874716132879", "1416.8437471613288", "15.875", "396.875",
          "0.00044097222222222221", "0.25", "27000"}},
        // 1 - 0.1 in 32 bits is 0.89999997615814209, not 0.9 (which would give 14.2875).
        {"discount 0.1",
         {.discount_factor = 0.1f},
         {"15.875", "14.287499621510506", "1428.7499621510506", "271.46248940229424", "1700.2124515533449",
          "15.875", "158.75000236555934", "0.00052916665264853729", "0.10000000149011612", "27000"}},
        // The three rates are added in 32 bits: 0.1 + 0.3 + 0.2 gives 0.60000002384185791.
        {"rates added in 32 bits",
         {.energy_rate = 0.1f,
          .main_transmission_rate = 0.2f,
          .public_service_rate = 0.3f,
          .discount_factor = 0.5f,
          .consumption = 2,
          .uf_value = 0.5},
         {"0.60000002384185791", "0.30000001192092896", "0.60000002384185791", "0.11400000309944147",
          "0.71400002694129938", "0.60000002384185791", "0.60000002384185791", "0.60000002384185791", "0.5",
          "0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The texts catch a change of width that a tolerance would hide: with a 64-bit 0.19 the
        // VAT of the worked example would be 226.21875 and not 226.21874716132879.
        EXPECT_EQ(figure_texts(*c.invoice.make()), c.texts);
    }
}

TEST(CustomerInvoiceFiguresTest, DiscountFactorBoundFailsEveryFigureThatReadsIt) {
    // Zero is outside the bound and 100 inside it. NaN fails because both comparisons with it are
    // false.
    const struct {
        float factor;
        const char* tag;
    } factors[] = {
        {0.0f, "Result <= 100 and Result > 0"},
        {-0.5f, "Result <= 100 and Result > 0"},
        {100.5f, "Result <= 100 and Result > 0"},
        {std::numeric_limits<float>::quiet_NaN(), "Result <= 100 and Result > 0"},
        {100.0f, ""},  // kept as specified: a factor above 1 gives a negative price
        {1e-30f, ""},
    };
    // These are the factor itself and the figures computed from the discounted price. The
    // remaining three, electricity_rate_value, distribution_company_price and clp_uf, must succeed
    // whatever the factor is.
    const std::vector<std::string> reading_the_factor = {"clp_for_kwh",    "total_without_vat", "total_vat",
                                                         "total_with_vat", "zem_discount",      "uf_for_kwh",
                                                         "discount_factor"};
    for (const auto& c : factors) {
        SCOPED_TRACE(c.factor);
        auto invoice = PRICED_INVOICE{.discount_factor = c.factor}.make();
        for (const NAMED_FIGURE& f : figures) {
            SCOPED_TRACE(f.name);
            const bool reads = std::find(reading_the_factor.begin(), reading_the_factor.end(), f.name) !=
                               reading_the_factor.end();
            EXPECT_EQ(test::violated_tag([&] { f.figure(*invoice); }), reads ? c.tag : "");
        }
        // The branch key and the due date do not depend on the factor, so they work even when it
        // is out of bounds.
        EXPECT_EQ(invoice->branch_pk(), 3);
        EXPECT_EQ(invoice->due_to_date(), DATE(2019, 6, 15));
    }
    // The price is 15.875 * (1 - 100) = -1571.625.
    EXPECT_EQ(g17(PRICED_INVOICE{.discount_factor = 100.0f}.make()->clp_for_kwh()), "-1571.625");
}

TEST(CustomerInvoiceFiguresTest, EachFigureRequiresWhatItReads) {
    // Each row leaves out one link and names a figure that needs it. The last row is the
    // counterpart: the total with VAT is not expressed in UF, so it succeeds without one.
    const struct {
        PRICED_INVOICE invoice;
        const char* figure;
        const char* tag;
    } cases[] = {
        {{.with_rate = false}, "electricity_rate_value", "attached electricity_rate_relationship"},
        {{.with_rate = false}, "distribution_company_price", "attached electricity_rate_relationship"},
        {{.with_rate = false}, "total_with_vat", "attached electricity_rate_relationship"},
        {{.with_branch = false}, "discount_factor", "attached branch_relationship"},
        {{.with_branch = false}, "zem_discount", "attached branch_relationship"},
        {{.with_branch = false}, "clp_uf", "attached branch_relationship"},  // the fixed-UF test
        {{.with_uf = false}, "clp_uf", "attached uf_relationship"},
        {{.with_uf = false}, "uf_for_kwh", "attached uf_relationship"},
        // The fixed-UF branch is priced with the configured value, yet its linked UF is required too.
        {{.branch_key = 77, .with_uf = false}, "clp_uf", "attached uf_relationship"},
        {{.branch_key = 77, .with_uf = false}, "uf_for_kwh", "attached uf_relationship"},
        {{.with_uf = false}, "total_with_vat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        auto invoice = c.invoice.make();
        for (const NAMED_FIGURE& f : figures) {
            // The names in the rows must match those in figures exactly, because a row checks only
            // the figure found under its name.
            if (std::string(f.name) != c.figure) continue;
            EXPECT_EQ(test::violated_tag([&] { f.figure(*invoice); }), c.tag);
        }
    }
    // The branch key is not among the figures, so its precondition is checked separately.
    EXPECT_EQ(test::violated_tag([] { PRICED_INVOICE{.with_branch = false}.make()->branch_pk(); }),
              "attached branch_relationship");
}

TEST(CustomerInvoiceFiguresTest, UfValueZeroGivesANonFiniteFigureWithoutFailure) {
    // Zero is a valid UF value, so no contract stops the division: 11.90625 / 0 gives positive
    // infinity in IEEE arithmetic.
    const double infinite = PRICED_INVOICE{.uf_value = 0}.make()->uf_for_kwh();
    EXPECT_TRUE(std::isinf(infinite) && infinite > 0);
    // A zero price over a zero UF is not a number.
    EXPECT_TRUE(std::isnan(
        PRICED_INVOICE{.energy_rate = 0, .main_transmission_rate = 0, .public_service_rate = 0, .uf_value = 0}
            .make()
            ->uf_for_kwh()));
}

TEST(CustomerInvoiceFiguresTest, FixedUfBranchIsPricedWithTheConfiguredValue) {
    // The linked UF is given the value 1 so that using it by mistake would show: the result would
    // be 11.90625, whereas 11.90625 / 30000.5 gives the 0.00039687 expected below.
    auto invoice = PRICED_INVOICE{.uf_value = 1, .branch_key = 77}.make();
    EXPECT_TRUE(invoice->is_san_teluvia());
    const UF_REF fixed = invoice->uf();
    EXPECT_EQ(fixed->item(), 30000.5);
    EXPECT_EQ(fixed->a_date(), DATE(2019, 5, 10));  // the invoice's date
    EXPECT_EQ(fixed->primary_key(), 0);             // never stored
    EXPECT_EQ(g17(invoice->uf_for_kwh()), "0.00039686838552690791");
    // Another branch: its loaded UF.
    auto other = PRICED_INVOICE{}.make();
    EXPECT_FALSE(other->is_san_teluvia());
    // For an ordinary branch uf() hands out the linked object itself, not another one with the
    // same value.
    EXPECT_EQ(other->uf(), other->uf_relationship().secondary());
}

TEST(CustomerInvoiceFiguresTest, DueOnThe15thOfTheNextMonth) {
    // The day of the invoice plays no part: 15 and 31 January both give 15 February. December
    // moves on to January of the next year.
    const std::pair<DATE, DATE> cases[] = {
        {{2019, 1, 31}, {2019, 2, 15}}, {{2019, 12, 5}, {2020, 1, 15}},  {{2020, 2, 29}, {2020, 3, 15}},
        {{2019, 1, 15}, {2019, 2, 15}}, {{2019, 12, 31}, {2020, 1, 15}}, {{2019, 3, 1}, {2019, 4, 15}},
    };
    for (const auto& [date, due] : cases) {
        SCOPED_TRACE(::testing::PrintToString(date));
        // With the rate, branch and UF all left out, the test also shows that the due date needs
        // nothing but the invoice's own date.
        auto invoice =
            PRICED_INVOICE{.date = date, .with_rate = false, .with_branch = false, .with_uf = false}.make();
        EXPECT_EQ(invoice->due_to_date(), due);
        EXPECT_EQ(invoice->a_date(), date);  // left as it was
    }
}

}  // namespace
}  // namespace ewf
