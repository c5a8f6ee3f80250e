// Each import run again and again in this process, through the real handler, services and
// database, from a file with bad lines and cells: once its request is over, the process holds
// nothing of it (no reading, row, label or report text), so the heap in use stays where the first
// import left it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what it has handed out (its header is not shipped with every
// compiler; the runtime always has the function).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/routed_entity_type.hpp"
#include "base/app_configuration.hpp"
#include "metering/charge_template.hpp"
#include "metering/charge_template_db_service.hpp"
#include "metering/measuring_point_db_service.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_router.hpp"
#include "platform/web/wsf_string_output.hpp"
#include "rest/zem_handler.hpp"
#include "support/import_files.hpp"
#include "support/sql_probe.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(3,'Line 2',1),(4,'Line 3',1),(5,'Neutral',1),(6,'Event status',NULL),(7,'info',6),(8,'warn',6);"
    "INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','Ground floor');"
    "INSERT INTO charge_template (id, name, charge_max) VALUES (1,'Office day',2000);";

constexpr int imports = 20;
// Each import's path is as long as an import takes, so that one label or report title (each
// quotes the path) kept by each import after the first is over the bound on the heap's growth.
constexpr std::size_t path_length = 1024;
constexpr long long growth_bound = 16 * 1024;

// Bytes the process's allocator has handed out and not taken back.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The time of row `row`, 15 minutes apart from 1 March 2019 (at most 28 days of them), written by
// `format` from the day, the hour and the minute.
std::string quarter_hour(int row, const char* format) {
    const int minutes = row * 15;
    char text[32];
    std::snprintf(text, sizeof text, format, 1 + minutes / (60 * 24), minutes / 60 % 24, minutes % 60);
    return text;
}

// A row's text from the time of a row.
using row_text = std::function<std::string(const std::string& at)>;
const char* const meter_time = "2019-03-%02dT%02d:%02d:00Z";

// `head`, `rows` good rows, then `bad` lines that the file gets wrong, the faults in turn, each
// dated as a good row. A meter file's bad lines give no new reading and a warning each, so that
// its report holds its most warnings and the count of the others.
std::string file_text(const char* time_format, const std::string& head, const row_text& good,
                      const std::array<row_text, 3>& faults, int rows, int bad, const char* line_end = "\n") {
    std::string text = head;
    for (int row = 0; row < rows; ++row) text += good(quarter_hour(row, time_format)) + line_end;
    for (int line = 0; line < bad; ++line)
        text += faults[line % 3](quarter_hour(line % rows, time_format)) + line_end;
    return text;
}

// A cut row, a negative value, a value that is no number.
std::string single_channel_file(int rows, int bad) {
    return file_text(
        meter_time, "Timestamp,W\n", [](const std::string& at) { return at + ",1500"; },
        {[](const std::string&) { return std::string("x"); },
         [](const std::string& at) { return at + ",-1"; }, [](const std::string& at) { return at + ",abc"; }},
        rows, bad);
}

// A blank line, a cut row, a row with a bad cell (its other readings are stored already).
std::string three_phase_file(int rows, int bad, const char* line_end) {
    const std::string cells = ",10.5,11.25,12,0.5,1.5,2.5,3.5,7.5,230.5,231,";
    return file_text(
        meter_time, std::string("Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3") + line_end,
        [&cells](const std::string& at) { return at + cells + "229.75"; },
        {[](const std::string&) { return std::string(); }, [](const std::string& at) { return at + ",1"; },
         [&cells](const std::string& at) { return at + cells + "x"; }},
        rows, bad, line_end);
}

std::string schneider_file(int rows, int bad) {
    return three_phase_file(rows, bad, "\n");
}

std::string legrand_file(int rows, int bad) {
    return three_phase_file(rows, bad, "\r\n");
}

// Nine lines before the data; an hour that does not read, a charge that does not read, no date.
std::string platform_file(int rows, int bad) {
    const std::string cells = ",a,b,c,d,e,f,g,h,note,";
    std::string head;
    for (int line = 1; line <= 9; ++line) head += "preamble " + std::to_string(line) + "\n";
    return file_text(
        "2019-03-%02d %02d:%02d", head, [&cells](const std::string& at) { return at + cells + "1234.5,z"; },
        {[&cells](const std::string&) { return "2019-03-01 25:15" + cells + "10"; },
         [&cells](const std::string& at) { return at + cells + "ten"; },
         [&cells](const std::string&) { return cells + "99"; }},
        rows, bad);
}

// A template file refuses a row that does not read: its bad rows are those it takes, an empty
// charge, no charge cell, a blank line.
std::string charge_template_file(int rows, int bad) {
    return file_text(
        "2019/03/%02d %02d:%02d:00", "\"Profile\";\"Office\"\n\"Date\";\"kW\"\n",
        [](const std::string& at) { return at + ";1.9"; },
        {[](const std::string& at) { return at + ";"; }, [](const std::string& at) { return at; },
         [](const std::string&) { return std::string(); }},
        rows, bad);
}

std::shared_ptr<ZEM_HANDLER> meter_handler(WSF_ROUTER& router, DB_CONNECTION& connection) {
    return ZEM_HANDLER::make_from_db_service(MEASURING_POINT::descriptor(), connection, router,
                                             MEASURING_POINT_DB_SERVICE::make(connection));
}

std::shared_ptr<ZEM_HANDLER> charge_template_handler(WSF_ROUTER& router, DB_CONNECTION& connection) {
    return ZEM_HANDLER::make_from_db_service(CHARGE_TEMPLATE::descriptor(), connection, router,
                                             CHARGE_TEMPLATE_DB_SERVICE::make(connection));
}

// What one import of each kind leaves in the database, counted after all the imports: a meter's
// readings once (the same file again stores nothing twice) and a report of each import with 100
// of its 150 warnings; a template's readings each time.
std::string meter_rows(const std::string& table) {
    return "SELECT (SELECT count(*) FROM " + table +
           ") || ' ' || (SELECT count(*) FROM event WHERE content LIKE '%... and 50 more warnings\"]}')";
}

struct IMPORT_CASE {
    const char* name;
    const char* resource;
    const char* feature;
    std::shared_ptr<ZEM_HANDLER> (*handler)(WSF_ROUTER&, DB_CONNECTION&);
    std::string (*file)(int rows, int bad);
    int rows;
    std::string stored_query;
    std::string stored;
};

// The case by its name in test listings.
void PrintTo(const IMPORT_CASE& kind, std::ostream* os) {
    *os << kind.name;
}

const IMPORT_CASE import_cases[] = {
    {"SingleChannel", "/measuring_point", "import_from_zem_csv_abb", meter_handler, single_channel_file, 500,
     meter_rows("charge_unit"), "500 20"},
    {"SchneiderThreePhase", "/measuring_point", "import_from_zem_csv_schneider_pm5500_csv", meter_handler,
     schneider_file, 100, meter_rows("current_unit"), "400 20"},
    {"LegrandThreePhase", "/measuring_point", "import_from_zem_csv_legrand_14668", meter_handler,
     legrand_file, 100, meter_rows("current_unit"), "400 20"},
    {"PlatformExport", "/measuring_point", "import_from_abb_csv", meter_handler, platform_file, 500,
     meter_rows("charge_unit"), "500 20"},
    // 200 rows and 100 of the bad ones, each import.
    {"ChargeTemplate", "/charge_template", "import_from_csv", charge_template_handler, charge_template_file,
     200, "SELECT count(*)::text FROM charge_template_charge_unit", std::to_string(imports * 300)},
};

class ImportMemoryTest : public ::testing::TestWithParam<IMPORT_CASE> {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override { lay_out(seed_rows); }
    void TearDown() override { lay_out(""); }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }
    static void lay_out(const std::string& rows) {
        SQL_PROBE(connection())
            .update(schema_tables_ddl({"enumerate", "measuring_point", "charge_unit", "current_unit",
                                       "tension_unit", "energy_unit", "event", "event_entity",
                                       "charge_template", "charge_template_charge_unit"}) +
                    rows);
    }

    // The file written at a path `path_length` long, in folders of its own inside the test's.
    std::string write_file(const IMPORT_FILES& files) const {
        const std::string name = "/import.csv";
        std::filesystem::path folder = files.directory();
        while (folder.string().size() + 200 + name.size() <= path_length) folder /= std::string(149, 'd');
        folder /= std::string(path_length - folder.string().size() - 1 - name.size(), 'e');
        std::filesystem::create_directories(folder);
        const std::string relative = std::filesystem::relative(folder, files.directory()).string() + name;
        return files.write(relative, GetParam().file(GetParam().rows, 150));
    }

    // One request as the service serves it: a registry of every type's service, the type's
    // handler, the answer written; all of it gone on return. Answers the status and the start of
    // the answer.
    static std::string import(const std::string& path) {
        const IMPORT_CASE& kind = GetParam();
        WSF_ROUTER router;
        TEST_REGISTRY registry(connection(), service_entity_types());
        auto handler = kind.handler(router, connection());
        const std::string body = R"({"action":{"feature":")" + std::string(kind.feature) + R"(","arg1":")" +
                                 path + R"(","arg2":"1"}})";
        WSF_REQUEST request(WSF_REQUEST::parameter_map{{"REQUEST_METHOD", "POST"},
                                                       {"PATH_INFO", kind.resource},
                                                       {"REQUEST_URI", kind.resource},
                                                       {"CONTENT_LENGTH", std::to_string(body.size())}},
                            body);
        WSF_STRING_OUTPUT output;
        WSF_RESPONSE response(output);
        handler->execute(request, response);
        return std::to_string(response.status_code()) + " " + response.body().substr(0, 300);
    }

    static std::string query(const std::string& sql) {
        SQL_PROBE probe(connection());
        probe.query(sql);
        std::string text;
        for (const ODBC_ROW& row : probe.rows) text += std::get<ODBC_TEXT>(*row.value(1)).text;
        return text;
    }
};

TEST_P(ImportMemoryTest, TwentyImportsOfAFileHoldNoMoreHeapThanTheFirst) {
    IMPORT_FILES files;
    const std::string path = write_file(files);
    ASSERT_EQ(path.size(), path_length);

    const std::size_t before = heap_in_use();
    const std::string first = import(path);
    ASSERT_TRUE(first.starts_with("200 ")) << first;
    const std::size_t after_first = heap_in_use();
    for (int run = 2; run <= imports; ++run) {
        const std::string answer = import(path);
        ASSERT_TRUE(answer.starts_with("200 ")) << "import " << run << ": " << answer;
    }
    const std::size_t after_last = heap_in_use();

    EXPECT_EQ(query(GetParam().stored_query), GetParam().stored);
    const long long growth = static_cast<long long>(after_last) - static_cast<long long>(after_first);
    EXPECT_LT(growth, growth_bound) << "heap in use before the first import " << before << " B, after it "
                                    << after_first << " B, after import " << imports << " " << after_last
                                    << " B";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportMemoryTest, ::testing::ValuesIn(import_cases),
                         [](const ::testing::TestParamInfo<IMPORT_CASE>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
}  // namespace ewf
