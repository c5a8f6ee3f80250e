// What a request stores, through the real service: its writes are one unit of work, committed
// before its answer leaves, so that the answer and the database agree. A commit that fails is not
// answered 200; a request that fails stores nothing; a client that reads its answer finds it
// stored; two imports into one point wait for each other; a request that nobody waits for any
// more does nothing.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/db_test_stack.hpp"
#include "support/fastcgi_client.hpp"
#include "support/http_client.hpp"
#include "support/import_files.hpp"
#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

const std::string refused_value = "777";
const std::string nothing_stored =
    "Nothing of this request was stored: the database refused to commit its changes.";
const std::string conflict_answer =
    "Nothing of this request was stored: the database ended it for a conflict with concurrent work. It may "
    "be "
    "sent again.";

// "2019-01-01T00:15:00Z" and on, a quarter of an hour apart; `order` is the reading's number.
std::string quarter(int order, const char* format) {
    const std::time_t at = 1546300800 + static_cast<std::time_t>(order) * 900;
    std::tm parts{};
    gmtime_r(&at, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// A single-channel meter file of `count` readings of 1000 W, the last of `last_value`; in reverse
// order when asked.
std::string meter_file(int count, const std::string& last_value = "1000", bool reversed = false) {
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(quarter(i, "%Y-%m-%dT%H:%M:%SZ") + "," + (i == count ? last_value : "1000") + "\n");
    std::string text = "Timestamp,W\n";
    for (int i = 0; i < count; ++i) text += rows[static_cast<std::size_t>(reversed ? count - 1 - i : i)];
    return text;
}

std::string template_file(int count, const std::string& last_value) {
    std::string text = "\"Date\";\"kW\"\n";
    for (int i = 1; i <= count; ++i)
        text += quarter(i, "%Y/%m/%d %H:%M:%S") + ";" + (i == count ? last_value : "5") + "\n";
    return text;
}

std::string import_body(const std::string& feature, const std::string& path) {
    return R"({"action":{"feature":")" + feature + R"(","arg1":")" + path + R"(","arg2":"1"}})";
}

class UnitOfWorkTest : public test::SERVICE_TABLES_TEST {
  protected:
    UnitOfWorkTest()
        : SERVICE_TABLES_TEST(
              {"enumerate", "measuring_point", "charge_unit", "current_unit", "tension_unit", "energy_unit",
               "event", "event_entity", "uf", "charge_template", "charge_template_charge_unit"},
              test::import_seed_rows) {}

    test::HTTP_ANSWER meter_import(const std::string& path) {
        return request("POST", "/measuring_point", import_body("import_from_zem_csv_abb", path));
    }
    test::HTTP_ANSWER template_import(const std::string& path) {
        return request("POST", "/charge_template", import_body("import_from_csv", path));
    }
    // Readings, template links, events, UF values.
    std::string stored() const {
        return query_rows(
            "SELECT (SELECT count(*) FROM charge_unit), (SELECT count(DISTINCT \"timestamp\") FROM "
            "charge_unit), "
            "(SELECT count(*) FROM charge_template_charge_unit), (SELECT count(*) FROM event), "
            "(SELECT count(*) FROM uf)");
    }
    std::size_t error_lines_with(const std::string& text) const {
        const std::string errors = stack().standard_error();
        std::size_t count = 0;
        for (std::size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1))
            ++count;
        return count;
    }

    test::IMPORT_FILES files_;
};

// A check that the database makes only at the commit stands for whatever can fail it there (a
// lost link, a server restart, a full disk).
TEST_F(UnitOfWorkTest, ACommitThatFailsIsNotAnswered200AndStoresNothing) {
    run_sql(
        "CREATE FUNCTION refuse_at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
        "'refused at commit'; END $$;"
        "CREATE CONSTRAINT TRIGGER refused AFTER INSERT ON uf DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
        "EXECUTE FUNCTION refuse_at_commit()");
    auto refused = request("POST", "/uf", R"({"name":"UF 2019-06","a_date":"2019-06-01","value":27100.5})");
    run_sql("DROP FUNCTION refuse_at_commit() CASCADE");
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.body, nothing_stored);
    EXPECT_EQ(stored(), "0|0|0|0|0");
    EXPECT_EQ(error_lines_with("POST /uf: its writes could not be committed, answered 500:\n"), 1u)
        << stack().standard_error();
    EXPECT_NE(stack().standard_error().find("refused at commit"), std::string::npos);
    EXPECT_NE(stack().standard_output().find("\"POST /uf HTTP/1.1\" 500 "), std::string::npos);

    auto stored_now =
        request("POST", "/uf", R"({"name":"UF 2019-06","a_date":"2019-06-01","value":27100.5})");
    EXPECT_EQ(stored_now.status, 200) << stored_now.body;
    EXPECT_EQ(stored(), "0|0|0|0|1");
}

// The database refuses the last row, or the event of the import: the import fails whole, also
// when it is sent again.
TEST_F(UnitOfWorkTest, ARequestThatFailsAfterItsWritesStoresNothing) {
    const struct {
        const char* name;
        const char* table;
        const char* check;
        std::string file;
        bool meter;
    } cases[] = {
        {"meter import, last row refused", "charge_unit", "CHECK (value <> 777)",
         meter_file(2000, refused_value), true},
        {"template import, last row refused", "charge_unit", "CHECK (value <> 777)",
         template_file(1000, refused_value), false},
        {"meter import, event refused", "event", "CHECK (false) NOT VALID", meter_file(2000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_sql(std::string("ALTER TABLE ") + c.table + " ADD CONSTRAINT refused " + c.check);
        const std::string path = files_.write("refused.csv", c.file);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            auto answer = c.meter ? meter_import(path) : template_import(path);
            EXPECT_EQ(answer.status, 500) << answer.body;
            EXPECT_EQ(stored(), "0|0|0|0|0") << "attempt " << attempt;
        }
        run_sql(std::string("ALTER TABLE ") + c.table + " DROP CONSTRAINT refused");
    }
}

// A client may shut down its writing side once its request is sent and then read its answer:
// it still waits, and its answer tells what is stored.
TEST_F(UnitOfWorkTest, AFastCgiClientThatHalfClosesGetsItsWritesStored) {
    const std::string body = R"({"name":"UF","a_date":"2019-06-01","value":1.5})";
    const std::map<std::string, std::string> post = {{"REQUEST_METHOD", "POST"},
                                                     {"PATH_INFO", "/uf"},
                                                     {"REQUEST_URI", "/uf"},
                                                     {"CONTENT_TYPE", "application/json"},
                                                     {"CONTENT_LENGTH", std::to_string(body.size())}};
    for (int i = 1; i <= 20; ++i) {
        auto answer =
            test::fastcgi_request(stack().fcgi_socket(), post, body, test::after_sending::half_closes);
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_NE(answer.body.find("\"id\":" + std::to_string(i) + ","), std::string::npos) << answer.body;
    }
    EXPECT_EQ(stored(), "0|0|0|0|20");
}

// The client reads the status line and headers of its 200 and goes: what it was told is stored.
TEST_F(UnitOfWorkTest, AClientThatLeavesAfterReadingItsAnswerFindsTheImportStored) {
    const std::string path = files_.write("large.csv", meter_file(30000));
    const int client = test::http_send(stack().http_port(), "POST", "/measuring_point",
                                       import_body("import_from_zem_csv_abb", path));
    std::string head;
    char buffer[4096];
    for (ssize_t n;
         head.find("\r\n\r\n") == std::string::npos && (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        head.append(buffer, static_cast<std::size_t>(n));
    ::close(client);
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head.substr(0, 200);
    // One service process: this answer comes once the import has ended.
    EXPECT_EQ(request("GET", "/measuring_point/1").status, 200);
    EXPECT_EQ(stored(), "30000|30000|0|1|0");
}

// The same rows in opposite orders, sent at once to two service processes: without waiting for
// each other the two would deadlock halfway.
TEST_F(UnitOfWorkTest, TwoImportsIntoOnePointAtOnceStoreEachReadingOnce) {
    const std::string forward = files_.write("forward.csv", meter_file(20000));
    const std::string backward = files_.write("backward.csv", meter_file(20000, "1000", true));
    test::SERVICE_STACK second(test::db_configuration_json("log/app.log", test::import_folder_setting()));
    const auto send = [](int port, const std::string& path) {
        return test::http_request(port, "POST", "/measuring_point",
                                  import_body("import_from_zem_csv_abb", path));
    };
    auto first_answer = std::async(std::launch::async, send, stack().http_port(), forward);
    auto second_answer = std::async(std::launch::async, send, second.http_port(), backward);
    const test::HTTP_ANSWER answers[] = {first_answer.get(), second_answer.get()};
    int events = 0;
    for (const auto& answer : answers) {
        if (answer.status == 200) {
            ++events;
        } else {
            EXPECT_EQ(answer.status, 503) << answer.body;
            EXPECT_EQ(answer.body, conflict_answer);
        }
    }
    EXPECT_EQ(stored(), "20000|20000|0|" + std::to_string(events) + "|0");
    EXPECT_EQ(events, 2) << "the second import waits for the first";
}

// When the database still ends a request for a deadlock (here with the test's own transaction),
// nothing of it is stored and the client is told it may send it again.
TEST_F(UnitOfWorkTest, ARequestEndedForADeadlockStoresNothingAndMayBeSentAgain) {
    const std::string path = files_.write("meter.csv", meter_file(100));
    lock_table("event");
    const int client = test::http_send(stack().http_port(), "POST", "/measuring_point",
                                       import_body("import_from_zem_csv_abb", path));
    await_lock();               // the readings are written, the event waits
    lock_table("charge_unit");  // waits for the import: a deadlock, found first by the import's side
    release_lock();
    const test::HTTP_ANSWER answer = test::http_answer(client);
    EXPECT_EQ(answer.status, 503) << answer.body;
    EXPECT_EQ(answer.body, conflict_answer);
    ASSERT_NE(answer.header("Retry-After"), nullptr);
    EXPECT_EQ(*answer.header("Retry-After"), "1");
    EXPECT_EQ(stored(), "0|0|0|0|0");
    EXPECT_EQ(error_lines_with("POST /measuring_point failed, answered 503:\n"), 1u)
        << stack().standard_error();
    // Sent again, it is stored.
    EXPECT_EQ(meter_import(path).status, 200);
    EXPECT_EQ(stored(), "100|100|0|1|0");
}

// A request whose web server gave up while it waited in the queue is not run: it does no work at
// all (not even a key drawn from a sequence), and one line says so.
TEST_F(UnitOfWorkTest, ARequestQueuedPastTheWebServersWaitDoesNoWork) {
    const std::string body = R"({"name":"UF","a_date":"2019-06-01","value":1.5})";
    lock_table("uf");
    const int waiting = test::http_send(stack().http_port(), "POST", "/uf", body);
    await_lock();
    const std::map<std::string, std::string> post = {{"REQUEST_METHOD", "POST"},
                                                     {"PATH_INFO", "/uf"},
                                                     {"REQUEST_URI", "/uf?gone=1"},
                                                     {"CONTENT_TYPE", "application/json"},
                                                     {"CONTENT_LENGTH", std::to_string(body.size())}};
    test::fastcgi_request(stack().fcgi_socket(), post, body, test::after_sending::closes);
    release_lock();
    EXPECT_EQ(test::http_answer(waiting).status, 200);
    EXPECT_EQ(request("GET", "/uf/1").status, 200);  // served after the queued one
    auto next = request("POST", "/uf", body);
    EXPECT_NE(next.body.find("\"id\":2,"), std::string::npos) << next.body;
    EXPECT_EQ(stored(), "0|0|0|0|2");
    EXPECT_EQ(error_lines_with(
                  "POST /uf?gone=1: the web server no longer waits for the answer, the request is not run\n"),
              1u)
        << stack().standard_error();
    EXPECT_EQ(stack().standard_output().find("/uf?gone=1"), std::string::npos);
}

}  // namespace
}  // namespace ewf
