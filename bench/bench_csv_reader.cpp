// The CSV reader on a year of 15-minute three-phase meter rows (35,040 rows of 12 cells, CR LF line
// ends dropped, as the meter imports read them), against the limit: the same text cut at line feeds
// and separators into the same reused list of cell texts, with no quoting rules at all.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv/csv_reader.hpp"

namespace {

constexpr std::size_t rows_per_year = 35040;

std::string meter_file() {
    std::string text = "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3\r\n";
    char line[256];
    for (std::size_t row = 0; row < rows_per_year; ++row) {
        const std::size_t minutes = row * 15;
        const int written = std::snprintf(line, sizeof line,
                                          "2019-%02zu-%02zuT%02zu:%02zu:00Z,%zu.25,12.5,13.75,0.5,1.%03zu,1."
                                          "25,1.5,4.25,229.9,230.1,231.%zu\r\n",
                                          minutes / 43200 % 12 + 1, minutes / 1440 % 28 + 1,
                                          minutes / 60 % 24, minutes % 60, row % 20, row % 1000, row % 10);
        text.append(line, static_cast<std::size_t>(written));
    }
    return text;
}

const std::string& file_text() {
    static const std::string text = meter_file();
    return text;
}

void BM_csv_reader(benchmark::State& state) {
    const std::string& text = file_text();
    ewf::CSV_READER reader(',', ewf::CSV_READER::carriage_return::dropped);
    std::size_t cells = 0;
    for (auto _ : state) {
        reader.read(text, [&](const ewf::CSV_READER::row& row, std::size_t) { cells += row.size(); });
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows_per_year + 1),
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

// The least a reader handing out cell texts does.
void BM_split_limit(benchmark::State& state) {
    const std::string_view text = file_text();
    std::vector<std::string> row;
    std::size_t cells = 0;
    for (auto _ : state) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            std::size_t cell_start = 0;
            for (;;) {
                const std::size_t separator = line.find(',', cell_start);
                row.emplace_back(line.substr(cell_start, separator - cell_start));
                if (separator == std::string_view::npos) break;
                cell_start = separator + 1;
            }
            cells += row.size();
            row.clear();
            start = end + 1;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows_per_year + 1),
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_csv_reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_limit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
