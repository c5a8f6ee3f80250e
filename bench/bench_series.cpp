// The monthly energy series of one measuring point holding a month of one-minute charge
// readings (44,640 in March 2019), as the service answers it: a POST /measuring_point with the
// "items_monthly_energy" action through the whole path of a request in this process (router
// set-up, filters, handler, services, the answer), on the database that the configuration
// names. bench/run_series.sh lays the rows out, runs this program and compares it with psql
// running the SELECT that this program writes out (the statement of the series' load).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/ewf_app_execution.hpp"
#include "base/app_configuration.hpp"
#include "base/json_util.hpp"
#include "bench_configuration.hpp"
#include "metering/charge_unit_db_service.hpp"
#include "metering/energy_unit_db_service.hpp"
#include "persistence/connection/db_connection.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_service_loop.hpp"
#include "platform/web/wsf_string_output.hpp"
#include "support/test_registry.hpp"

namespace {

using namespace ewf;

// The schema of the rows that bench/run_series.sh lays out; tests leave it alone.
constexpr const char* environment = "dev";
constexpr const char* point = "1";
constexpr const char* date = "2019-03-15";
constexpr const char* offsets =
    R"([{"date_time":"2019-02-01","offset":0},{"date_time":"2019-02-02","offset":0}])";

std::string series_body() {
    return std::string(R"({"action":{"feature":"items_monthly_energy","arg1":")") + date + R"(","arg2":")" +
           point + R"(","arg3":)" + offsets + "}}";
}

// The answer: every day of March at 31.08 kWh (each hour's readings average 1295 W), but the
// first, whose reading of 00:00:00 lies before the month's first instant, 00:00:01.
std::string expected_answer() {
    std::string days;
    for (int day = 1; day <= 31; ++day) {
        char text[128];
        std::snprintf(text, sizeof text,
                      R"(%s{"id":0,"name":"","value":%s,"timestamp":"2019-03-%02d 00:00:01"})",
                      day == 1 ? "" : ",", day == 1 ? "31.085000000000001" : "31.079999999999998", day);
        days += text;
    }
    return std::string(R"([{"id":)") + point + R"(,"name":"","comment":"","energy_unit":[)" + days + "]}]";
}

// One request served as the service loop serves it; its body, or a failure unless status 200.
std::string serve(const std::string& method, const std::string& path, const std::string& body) {
    WSF_REQUEST request({{"REQUEST_METHOD", method},
                         {"PATH_INFO", path},
                         {"REQUEST_URI", path},
                         {"CONTENT_LENGTH", std::to_string(body.size())},
                         {"CONTENT_TYPE", "application/json"}},
                        body);
    WSF_STRING_OUTPUT output;
    WSF_RESPONSE response(output);
    WSF_SERVICE_LOOP().serve_one(request, response, [](WSF_REQUEST& r, WSF_RESPONSE& a) {
        return std::unique_ptr<WSF_EXECUTION>(EWF_APP_EXECUTION::make(r, a));
    });
    if (response.status_code() != 200) {
        throw std::runtime_error(method + " " + path + " answered " + std::to_string(response.status_code()) +
                                 ": " + response.body().substr(0, 300));
    }
    return response.body();
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

// The statement of the series' load of charge readings, as the charge reading service last ran it.
std::string series_select() {
    test::TEST_REGISTRY registry(APP_CONFIGURATION::app_instance().db_connection());
    auto& energies = dynamic_cast<ENERGY_UNIT_DB_SERVICE&>(registry.service_of(ENERGY_UNIT::descriptor()));
    auto& charges = dynamic_cast<CHARGE_UNIT_DB_SERVICE&>(registry.service_of(CHARGE_UNIT::descriptor()));
    const JSON_UTIL json;
    energies.items_daily_summarized(*make_entity_with_key<MEASURING_POINT>(std::stoll(point)),
                                    json.date_to_offsetted_date_time(date, offsets),
                                    json.timezone_offsets_array_to_list(offsets));
    std::string select = charges.last_query();
    APP_CONFIGURATION::app_instance().db_connection().disconnect();
    return select;
}

void BM_monthly_energy_series(benchmark::State& state) {
    const std::string body = series_body();
    std::size_t answer_bytes = 0;
    try {
        for (auto _ : state) answer_bytes = serve("POST", "/measuring_point", body).size();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    state.counters["answer_bytes"] = static_cast<double>(answer_bytes);
}
BENCHMARK(BM_monthly_energy_series)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (bench::env("EWF_TEST_DSN").empty()) {
        std::fputs("bench_series: EWF_TEST_DSN is not set (use bench/run_series.sh)\n", stderr);
        return 2;
    }
    bench::write_configuration(environment, EWF_BINARY_DIR "/logs/bench/series.log");
    long before = 0;
    try {
        // The process as it stands before its first series: connected, the types looked up.
        serve("GET", std::string("/measuring_point/") + point, "");
        before = status_kb("VmHWM");
        const std::string answer = serve("POST", "/measuring_point", series_body());
        if (answer != expected_answer())
            throw std::runtime_error("unexpected answer: " + answer.substr(0, 300));
        std::ofstream(bench::env("EWF_BENCH_SELECT_FILE").empty() ? "series.sql"
                                                                  : bench::env("EWF_BENCH_SELECT_FILE"))
            << series_select() << ";\n";
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_series: %s\n", failure.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench_series: peak RSS %ld kB, %ld kB before the first series\n", status_kb("VmHWM"),
                before);
    return 0;
}
