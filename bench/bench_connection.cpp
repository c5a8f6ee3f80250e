// Cost of the database cycle every request goes through: connect (log-in and schema), one
// one-row SELECT, disconnect. Whether the driver manager pools is decided by the odbcinst.ini
// the process sees (ODBCSYSINI), so a pooled and an unpooled figure are two runs of this binary;
// each run first reports how many server backends a few cycles used, so the two can be told apart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

#include "base/app_configuration.hpp"
#include "bench_configuration.hpp"
#include "persistence/connection/db_connection.hpp"
#include "support/sql_probe.hpp"

namespace {

using ewf::APP_CONFIGURATION;
using ewf::DB_CONNECTION;
using ewf::bench::env;

constexpr int pooling_check_cycles = 20;

// Every cycle of the run, the sizing runs of the library included: the server's own session
// count is compared with it.
std::int64_t cycles_run = 0;

// One request's worth of database work; returns the first column of the SELECT's one row.
std::string cycle(const std::string& select) {
    DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
    ewf::test::SQL_PROBE probe(connection);
    probe.query(select);
    std::string first;
    if (probe.rows.size() == 1) {
        if (auto value = probe.rows.front().value(1);
            value && std::holds_alternative<ewf::ODBC_TEXT>(*value)) {
            first = std::get<ewf::ODBC_TEXT>(*value).text;
        }
    }
    connection.disconnect();
    ++cycles_run;
    if (probe.rows.size() != 1) throw std::runtime_error("the SELECT did not return one row");
    return first;
}

// A pooled run keeps one backend; an unpooled one opens a backend per cycle.
std::size_t distinct_backends(int cycles) {
    std::set<std::string> pids;
    for (int i = 0; i < cycles; ++i) pids.insert(cycle("SELECT pg_backend_pid()::text"));
    return pids.size();
}

void BM_connection_cycle(benchmark::State& state) {
    try {
        for (auto _ : state) benchmark::DoNotOptimize(cycle("SELECT 1"));
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    state.counters["cycles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_connection_cycle)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same statements on a connection kept open: what our layer costs without the connect.
void BM_kept_connection(benchmark::State& state) {
    try {
        DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
        ewf::test::SQL_PROBE probe(connection);
        for (auto _ : state) {
            connection.set_used_schema();
            probe.query("SELECT 1");
            if (probe.rows.size() != 1) throw std::runtime_error("the SELECT did not return one row");
        }
        connection.disconnect();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    state.counters["statements_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_kept_connection)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (env("EWF_TEST_DSN").empty()) {
        std::fputs(
            "bench_connection: EWF_TEST_DSN is not set (source the test stack's env.sh, or use "
            "bench/run_connection.sh)\n",
            stderr);
        return 2;
    }
    // The "test" environment: its schema is the one the stack lays out.
    ewf::bench::write_configuration("test", EWF_BINARY_DIR "/logs/bench/application.log");
    try {
        const std::size_t backends = distinct_backends(pooling_check_cycles);
        benchmark::AddCustomContext("backends_in_" + std::to_string(pooling_check_cycles) + "_cycles",
                                    std::to_string(backends));
        benchmark::AddCustomContext("odbcsysini", env("ODBCSYSINI"));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_connection: the database cycle fails: %s\n", failure.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench_connection: %lld connection cycles in all\n", static_cast<long long>(cycles_run));
    return 0;
}
