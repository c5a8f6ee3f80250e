// The real service behind nginx under requests that end badly: what the client reads, what the
// operator reads on standard error, and that nothing is stored and the process keeps serving.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/wsf_request.hpp"
#include "support/fastcgi_client.hpp"
#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

// A connection straight to the service's socket that sends the first bytes of a request and no
// more.
class HALF_SENT_REQUEST {
  public:
    HALF_SENT_REQUEST(const std::string& socket_path, const std::string& bytes)
        : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
        const timeval limit{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        connected_ =
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    ~HALF_SENT_REQUEST() { ::close(fd_); }
    HALF_SENT_REQUEST(const HALF_SENT_REQUEST&) = delete;
    HALF_SENT_REQUEST& operator=(const HALF_SENT_REQUEST&) = delete;

    bool connected() const { return connected_; }
    // Whether the service closed the connection without an answer.
    bool closed_unanswered() const {
        char byte;
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

  private:
    int fd_;
    bool connected_ = false;
};

class ReliabilityTest : public test::SERVICE_TABLES_TEST {
  protected:
    ReliabilityTest()
        : SERVICE_TABLES_TEST({"company", "branch"}, "INSERT INTO company (id, name) VALUES (3, 'ACME')") {}

    std::string company_names() const { return query_rows("SELECT name FROM company ORDER BY name"); }
};

TEST_F(ReliabilityTest, RescuedFailureLeavesItsTraceOnStandardErrorAndNoBuildPathInTheAnswer) {
    // A number where the name's text belongs fails the conversion's check.
    auto answer = stack_->request("POST", "/company", R"({"name":5})");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(*answer.header("Content-Type"), "text/html");
    const std::string trace = "Check instruction violated: couldnt_transform_type_to_result\n\tin ";
    EXPECT_EQ(answer.body.rfind("<pre>" + trace, 0), 0u) << answer.body;
    EXPECT_NE(answer.body.find("ZEM_TYPE_CONVERTER::force_as_string"), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find(EWF_SOURCE_DIR), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find(".cpp"), std::string::npos) << answer.body;

    const std::string errors = stack_->standard_error();
    const std::size_t report = errors.find("Request POST /company failed, answered 500:\n" + trace);
    ASSERT_NE(report, std::string::npos) << errors;
    EXPECT_NE(errors.find("\n\tat persistence/values/zem_type_converter.cpp:", report), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find(EWF_SOURCE_DIR), std::string::npos);

    EXPECT_EQ(company_names(), R"("ACME")");              // nothing stored
    EXPECT_EQ(request("GET", "/company/3").status, 200);  // and still serving
}

// The service's own bound, for a request that reaches it (nginx refuses such bodies before).
TEST_F(ReliabilityTest, BodyOverTheBoundIsRefusedWith413NothingStoredAndServingGoesOn) {
    const std::string announced = std::to_string(WSF_REQUEST::max_body_size + 1);
    const std::string answer = test::fastcgi_output(stack_->fcgi_socket().string(),
                                                    {{"REQUEST_METHOD", "POST"},
                                                     {"PATH_INFO", "/company"},
                                                     {"REQUEST_URI", "/company"},
                                                     {"CONTENT_TYPE", "application/json"},
                                                     {"CONTENT_LENGTH", announced}},
                                                    R"({"name":"Refused"})");
    EXPECT_EQ(answer.rfind("Status: 413 Payload Too Large\r\nContent-Type: text/plain\r\n", 0), 0u) << answer;
    EXPECT_TRUE(answer.ends_with("\r\n\r\nRequest body too large: the limit is 16777216 bytes")) << answer;
    EXPECT_NE(stack_->standard_error().find(
                  "Request POST /company refused with 413: its body is over 16777216 bytes"),
              std::string::npos);

    // nginx has the same bound.
    const std::string over(WSF_REQUEST::max_body_size + 1, ' ');
    EXPECT_EQ(stack_->request("POST", "/company", R"({"name":"Refused"})" + over).status, 413);

    auto after = stack_->request("POST", "/company", R"({"name":"After"})");
    EXPECT_EQ(after.status, 200) << after.body;
    EXPECT_EQ(company_names(), "\"ACME\"\n\"After\"");
}

// Connections that each send half a record, one more than there are service processes (one here),
// hold the service only for its bound on reading a request: then they are closed unanswered, each
// with one line on standard error, and a whole request sent after them is answered.
TEST_F(ReliabilityTest, HalfSentRecordsAreClosedAndTheServiceGoesOnServing) {
    const std::map<std::string, std::string> company = {
        {"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/company/3"}, {"REQUEST_URI", "/company/3"}};
    const std::string records = test::fastcgi_request_records(company);
    std::vector<std::unique_ptr<HALF_SENT_REQUEST>> half_sent;
    for (int i = 0; i < 2; ++i) {
        // Half the header of the first record.
        half_sent.push_back(
            std::make_unique<HALF_SENT_REQUEST>(stack_->fcgi_socket().string(), records.substr(0, 4)));
        ASSERT_TRUE(half_sent.back()->connected());
    }
    auto answer = test::fastcgi_request(stack_->fcgi_socket(), company);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_NE(answer.body.find("\"ACME\""), std::string::npos) << answer.body;
    for (const auto& connection : half_sent) EXPECT_TRUE(connection->closed_unanswered());
    EXPECT_EQ(request("GET", "/company/3").status, 200);
    // Written as each was closed, before the process took this last request.
    const std::string errors = stack_->standard_error();
    const std::string line =
        "FastCGI connection closed: its request's records did not all arrive within 10 s\n";
    std::size_t lines = 0;
    for (std::size_t at = errors.find(line); at != std::string::npos; at = errors.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << errors;
}

// A number that the field's type cannot hold is refused like an invalid text: 500 with the
// reading's precondition, nothing stored by a create or an update.
TEST_F(ReliabilityTest, OutOfRangeNumbersAreRefusedAndNothingIsStored) {
    auto created =
        stack_->request("POST", "/branch", R"({"name":"Main","discount_factor":0.25,"company":{"id":3}})");
    ASSERT_EQ(created.status, 200) << created.body;
    struct row {
        const char* method;
        const char* target;
        const char* body;
        const char* tag;
    };
    const row rows[] = {
        {"POST", "/branch", R"({"name":"Far","discount_factor":1e400,"company":{"id":3}})", "is_real"},
        {"POST", "/branch", R"({"name":"Far","discount_factor":-1e400,"company":{"id":3}})", "is_real"},
        {"POST", "/branch", R"({"name":"Far","discount_factor":1e39,"company":{"id":3}})", "is_real"},
        {"POST", "/branch", R"({"name":"Far","discount_factor":"1e39","company":{"id":3}})", "is_real"},
        {"POST", "/branch", R"({"name":"Far","discount_factor":"nan","company":{"id":3}})", "is_real"},
        {"POST", "/branch", R"({"name":"Far","discount_factor":"x","company":{"id":3}})", "is_real"},
        {"POST", "/company", R"({"id":123456789012345678901234567890,"name":"Far"})", "is_integer_64"},
        {"PUT", "/branch/1", R"({"id":1,"name":"Far","discount_factor":1e400})", "is_real"},
    };
    for (const row& r : rows) {
        auto answer = stack_->request(r.method, r.target, r.body);
        EXPECT_EQ(answer.status, 500) << r.body;
        EXPECT_EQ(answer.body.rfind("<pre>Precondition violated: " + std::string(r.tag) + "\n", 0), 0u)
            << r.body << " -> " << answer.body;
    }
    EXPECT_EQ(query_rows("SELECT id, name, discount_factor FROM branch"), R"(1|"Main"|0.25)");
    EXPECT_EQ(company_names(), R"("ACME")");
}

}  // namespace
}  // namespace ewf
