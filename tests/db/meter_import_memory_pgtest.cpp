// A meter import run again and again in this process, through the real handler, services and
// database: once its request is over, the process holds nothing of it (no reading, row, label
// or report text), so the heap in use stays where the first import left it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what it has handed out (its header is not shipped with every
// compiler; the runtime always has the function).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/routed_entity_type.hpp"
#include "base/app_configuration.hpp"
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

namespace ewf {
namespace {

using namespace test;

const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(3,'Line 2',1),(4,'Line 3',1),(5,'Neutral',1),(6,'Event status',NULL),(7,'info',6),(8,'warn',6);"
    "INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','Ground floor');";

// Bytes the process's allocator has handed out and not taken back.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// `rows` three-phase rows 15 minutes apart from 1 March 2019 (at most 28 days of them), then `bad_lines`
// lines that give no reading, so that the report holds its most warnings and the count of the others.
std::string three_phase_file(int rows, int bad_lines) {
    std::string text = "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3\n";
    for (int row = 0; row < rows; ++row) {
        const int minutes = row * 15;
        char timestamp[32];
        std::snprintf(timestamp, sizeof timestamp, "2019-03-%02dT%02d:%02d:00Z", 1 + minutes / (60 * 24),
                      minutes / 60 % 24, minutes % 60);
        text += std::string(timestamp) + ",10.5,11.25,12,0.5,1.5,2.5,3.5,7.5,230.5,231,229.75\n";
    }
    for (int line = 0; line < bad_lines; ++line) text += "x\n";
    return text;
}

class MeterImportMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override { lay_out(seed_rows); }
    void TearDown() override { lay_out(""); }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }
    static void lay_out(const std::string& rows) {
        SQL_PROBE(connection())
            .update(schema_tables_ddl({"enumerate", "measuring_point", "charge_unit", "current_unit",
                                       "tension_unit", "energy_unit", "event", "event_entity"}) +
                    rows);
    }

    // One request as the service serves it: a registry of every type's service, the measuring
    // point's handler, the answer written; all of it gone on return. Answers the status and
    // the start of the answer.
    static std::string import(const std::string& path) {
        WSF_ROUTER router;
        TEST_REGISTRY registry(connection(), service_entity_types());
        auto handler = ZEM_HANDLER::make_from_db_service(MEASURING_POINT::descriptor(), connection(), router,
                                                         MEASURING_POINT_DB_SERVICE::make(connection()));
        const std::string body =
            R"({"action":{"feature":"import_from_zem_csv_schneider_pm5500_csv","arg1":")" + path +
            R"(","arg2":"1"}})";
        WSF_REQUEST request(WSF_REQUEST::parameter_map{{"REQUEST_METHOD", "POST"},
                                                       {"PATH_INFO", "/measuring_point"},
                                                       {"REQUEST_URI", "/measuring_point"},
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
        for (const ODBC_ROW& row : probe.rows) text += std::get<ODBC_TEXT>(*row.value(1)).text + "\n";
        return text;
    }
};

TEST_F(MeterImportMemoryTest, TwentyImportsOfAFileHoldNoMoreHeapThanTheFirst) {
    constexpr int rows = 400;
    constexpr int imports = 20;
    IMPORT_FILES files;
    const std::string path = files.write("three_phase.csv", three_phase_file(rows, 150));

    const std::size_t before = heap_in_use();
    const std::string first = import(path);
    ASSERT_TRUE(first.starts_with("200 ")) << first;
    const std::size_t after_first = heap_in_use();
    for (int run = 2; run <= imports; ++run) {
        const std::string answer = import(path);
        ASSERT_TRUE(answer.starts_with("200 ")) << "import " << run << ": " << answer;
    }
    const std::size_t after_last = heap_in_use();

    // Each import read and answered 4,400 readings and kept a report of 100 warnings and the
    // count of the others; what it held for its request is given back when that ends.
    EXPECT_EQ(query("SELECT count(*)::text FROM current_unit"), "1600\n");
    EXPECT_EQ(query("SELECT count(*)::text FROM event WHERE content LIKE '%... and 50 more warnings\"]}'"),
              std::to_string(imports) + "\n");
    const long long growth = static_cast<long long>(after_last) - static_cast<long long>(after_first);
    EXPECT_LT(growth, 256 * 1024) << "heap in use before the first import " << before << " B, after it "
                                  << after_first << " B, after import " << imports << " " << after_last
                                  << " B";
}

}  // namespace
}  // namespace ewf
