// Client text of a megabyte, sent through the real service behind nginx at the debug level, in
// the cells of each kind of import file and in a stored text: no log output of the service (its
// log files, the access log on standard output, standard error) repeats it whole, whichever line
// quotes it, the SQL text of its statements included.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/import_files.hpp"
#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

// What one request may add to each output at the debug level, whatever text it brings: the lines
// of a few rows, an eighth of the megabyte.
constexpr std::uintmax_t growth_bound = 128 * 1024;

const std::string megabyte = std::string(1 << 20, 'x');
// A megabyte that reads as the number 1.
const std::string megabyte_number = std::string(1 << 20, '0') + "1";
// A timestamp that reads well once its "Z"s are dropped.
const std::string megabyte_timestamp = "2019-03-05T11:00:00" + std::string(1 << 20, 'Z');

std::string three_phase_file(const std::string& line_end) {
    const std::string values = ",1,2,3,4,1,2,3,4,230,231,232";
    return "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3" + line_end +  // header
           "2019-03-05T10:15:00Z," + megabyte + ",2,3,4," + megabyte_number + ",2,3,4,230,231," + megabyte +
           line_end +                               // a value no number, a value of a megabyte
           megabyte + values + line_end +           // no timestamp
           megabyte_timestamp + values + line_end;  // a timestamp of a megabyte
}

std::string platform_file() {
    std::string text;
    for (int line = 1; line <= 9; ++line) text += megabyte + "\n";
    const std::string cells_2_to_9 = ",a,b,c,d,e,f,g,h,";
    return text + "2019-03-05 10:15" + cells_2_to_9 + megabyte + "," + megabyte_number + "\n" +  // 10
           megabyte + cells_2_to_9 + "note,7\n" +                                                // 11
           "2019-03-05 10:30" + cells_2_to_9 + "note," + megabyte + "\n";                        // 12
}

class LogBoundTest : public test::SERVICE_TABLES_TEST {
  protected:
    LogBoundTest()
        : SERVICE_TABLES_TEST(
              {"enumerate", "measuring_point", "charge_unit", "current_unit", "tension_unit", "energy_unit",
               "event", "event_entity", "charge_template", "charge_template_charge_unit"},
              test::import_seed_rows) {}

    // `send` is answered `status`, and each output of the service grows by less than the bound.
    void expect_bounded_growth(const std::function<test::HTTP_ANSWER()>& send, int status) const {
        const std::vector<std::uintmax_t> before = output_sizes();
        const test::HTTP_ANSWER answer = send();
        EXPECT_EQ(answer.status, status) << answer.body.substr(0, 2000);
        const std::vector<std::uintmax_t> after = output_sizes();
        for (std::size_t output = 0; output < after.size(); ++output) {
            EXPECT_LT(after[output] - before[output], growth_bound)
                << output_names[output] << " grew from " << before[output] << " to " << after[output];
        }
    }

    // The size of each output of the service, in the order of `output_names`.
    std::vector<std::uintmax_t> output_sizes() const {
        std::vector<std::uintmax_t> sizes;
        for (const char* name : output_names) {
            std::error_code missing;
            const std::uintmax_t size = std::filesystem::file_size(stack().work_dir() / name, missing);
            sizes.push_back(missing ? 0 : size);
        }
        return sizes;
    }

    static constexpr const char* output_names[] = {"log/app.log", "system.log", "stdout.txt", "stderr.txt"};
    test::IMPORT_FILES files_;
};

TEST_F(LogBoundTest, ACellOfAMegabyteInAnImportFileIsLoggedWithinTheBound) {
    const struct {
        const char* path;
        const char* feature;
        std::string content;
        int status;
    } imports[] = {
        {"/measuring_point", "import_from_zem_csv_abb",
         "Timestamp,W\n2019-03-05T10:15:00Z," + megabyte + "\n2019-03-05T10:30:00Z," + megabyte_number +
             "\n" + megabyte + ",7\n" + megabyte_timestamp + ",7\n",
         200},
        {"/measuring_point", "import_from_zem_csv_schneider_pm5500_csv", three_phase_file("\n"), 200},
        {"/measuring_point", "import_from_zem_csv_legrand_14668", three_phase_file("\r\n"), 200},
        {"/measuring_point", "import_from_abb_csv", platform_file(), 200},
        // A charge of a megabyte is read; a date of a megabyte refuses the file.
        {"/charge_template", "import_from_csv",
         "\"Date\";\"kW\"\n2019/03/05 10:15:00;" + megabyte_number + "\n" + megabyte + ";1\n", 400},
    };
    for (const auto& import : imports) {
        SCOPED_TRACE(import.feature);
        const std::string file = files_.write(std::string(import.feature) + ".csv", import.content);
        expect_bounded_growth(
            [&] {
                return request("POST", import.path,
                               R"({"action":{"feature":")" + std::string(import.feature) + R"(","arg1":")" +
                                   file + R"(","arg2":"1"}})");
            },
            import.status);
    }
}

// Its statements and the entity read back carry the text whole, which the answer repeats.
TEST_F(LogBoundTest, AStoredTextOfAMegabyteIsLoggedWithinTheBound) {
    const struct {
        const char* method;
        const char* target;
        std::string body;
    } requests[] = {
        {"POST", "/measuring_point", R"({"name":")" + megabyte + R"(","comment":"c"})"},
        {"PUT", "/measuring_point/100", R"({"id":100,"name":"n","comment":")" + megabyte + R"("})"},
        {"GET", "/measuring_point/100", ""},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(std::string(r.method) + " " + r.target);
        expect_bounded_growth([&] { return request(r.method, r.target, r.body); }, 200);
    }
    EXPECT_EQ(test::without_text_quotes(
                  query_rows("SELECT name, length(comment) FROM measuring_point WHERE id = 100")),
              "n|1048576");
}

}  // namespace
}  // namespace ewf
