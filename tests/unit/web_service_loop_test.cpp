#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/contract.hpp"
#include "platform/web/wsf_execution.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_service_loop.hpp"
#include "platform/web/wsf_string_output.hpp"

namespace {

using ewf::WSF_EXECUTION;
using ewf::WSF_REQUEST;
using ewf::WSF_RESPONSE;
using ewf::WSF_SERVICE_LOOP;

// An execution whose steps are given by the test; it records what ran and what the client had
// received by then.
class SCRIPTED_EXECUTION : public WSF_EXECUTION {
  public:
    SCRIPTED_EXECUTION(WSF_REQUEST& req, WSF_RESPONSE& res, std::vector<std::string>& events,
                       const ewf::WSF_STRING_OUTPUT& out, std::function<void(WSF_RESPONSE&)> body,
                       int failing_cleans)
        : WSF_EXECUTION(req, res),
          events_(events),
          out_(out),
          body_(std::move(body)),
          failing_cleans_(failing_cleans) {}

    void execute() override {
        events_.push_back("execute");
        body_(response());
    }
    void clean() override {
        events_.push_back("clean after " + std::to_string(out_.text().size()) + " bytes");
        if (failing_cleans_-- > 0) throw std::runtime_error("clean failed");
    }

  private:
    std::vector<std::string>& events_;
    const ewf::WSF_STRING_OUTPUT& out_;
    std::function<void(WSF_RESPONSE&)> body_;
    int failing_cleans_;
};

class WebServiceLoopTest : public testing::Test {
  protected:
    WSF_SERVICE_LOOP::execution_factory factory(std::function<void(WSF_RESPONSE&)> body,
                                                int failing_cleans = 0) {
        return [this, body, failing_cleans](WSF_REQUEST& q, WSF_RESPONSE& s) {
            return std::make_unique<SCRIPTED_EXECUTION>(q, s, events, out, body, failing_cleans);
        };
    }

    static std::string rescue_answer(const std::string& escaped_trace) {
        const std::string body = "<pre>" + escaped_trace + "</pre>";
        return "Status: 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    WSF_REQUEST req{{{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/"}, {"REQUEST_URI", "/?x=1"}}, ""};
    ewf::WSF_STRING_OUTPUT out;
    WSF_RESPONSE res{out};
    std::ostringstream errors;
    WSF_SERVICE_LOOP loop{errors};
    std::vector<std::string> events;
};

TEST_F(WebServiceLoopTest, ExecutesPushesThenCleans) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) { s.put_string("hello"); }));
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\nhello");
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "clean after 23 bytes"}));
    EXPECT_EQ(errors.str(), "");
}

TEST_F(WebServiceLoopTest, FailureInExecuteIsAnswered500WithEscapedTraceThenCleaned) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) {
                       s.set_status_code(201);
                       s.add_header_line("X-Partial", "1");
                       s.put_string("half an answer");
                       throw std::runtime_error("bad <id> & \"name\" 'Zähler'");
                   }));
    const std::string expected = rescue_answer("bad &lt;id&gt; &amp; &quot;name&quot; &#39;Zähler&#39;");
    EXPECT_EQ(out.text(), expected);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "execute", "clean after " + std::to_string(expected.size()) + " bytes"}));
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed, answered 500:\nbad <id> & \"name\" 'Zähler'\n");
}

TEST_F(WebServiceLoopTest, FailureInFactoryIsAnsweredWithoutClean) {
    loop.serve_one(req, res, [](WSF_REQUEST&, WSF_RESPONSE&) -> std::unique_ptr<WSF_EXECUTION> {
        throw std::logic_error("no configuration");
    });
    EXPECT_EQ(out.text(), rescue_answer("no configuration"));
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed, answered 500:\nno configuration\n");
    EXPECT_TRUE(events.empty());
}

TEST_F(WebServiceLoopTest, FailureInCleanAfterPushGoesToTheErrorStreamOnly) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) { s.put_string("done"); }, 1));
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\ndone");
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed after its answer was sent:\nclean failed\n");
    // The rescue runs clean once more, which succeeds this time.
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "clean after 22 bytes", "clean after 22 bytes"}));
}

TEST_F(WebServiceLoopTest, FailureAfterTheExecutionPushedItselfIsNotResent) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) {
                       s.put_string("streamed");
                       s.push();
                       throw std::runtime_error("late failure");
                   }));
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\nstreamed");
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed after its answer was sent:\nlate failure\n");
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "clean after 26 bytes"}));
}

// The client reads the contract's kind, tag and routine; the operator also reads where it is
// written, by its path in the repository.
TEST_F(WebServiceLoopTest, FailedContractIsAnsweredWithoutSourcePathsAndTracedWithThem) {
    int line = 0;
    loop.serve_one(req, res, factory([&line](WSF_RESPONSE&) {
                       line = __LINE__ + 1;
                       ewf::require(false, "valid_<key>");
                   }));
    const std::string answer = out.text();
    EXPECT_NE(answer.find("<pre>Precondition violated: valid_&lt;key&gt;\n\tin "), std::string::npos)
        << answer;
    // The routine, by its class and name.
    EXPECT_NE(answer.find("FailedContractIsAnsweredWithoutSourcePathsAndTracedWithThem_Test::TestBody()"),
              std::string::npos)
        << answer;
    EXPECT_EQ(answer.find(".cpp"), std::string::npos) << answer;
    EXPECT_EQ(answer.find(EWF_SOURCE_DIR), std::string::npos) << answer;
    const std::string trace = errors.str();
    EXPECT_EQ(
        trace.rfind("Request GET /?x=1 failed, answered 500:\nPrecondition violated: valid_<key>\n\tin ", 0),
        0u)
        << trace;
    EXPECT_NE(trace.find("\n\tat tests/unit/web_service_loop_test.cpp:" + std::to_string(line) + "\n"),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find(EWF_SOURCE_DIR), std::string::npos) << trace;
}

TEST_F(WebServiceLoopTest, ControlBytesOfTheRequestLineDoNotReachTheErrorStream) {
    WSF_REQUEST hostile{{{"REQUEST_METHOD", "GET"}, {"REQUEST_URI", "/a\nRequest forged\r"}}, ""};
    loop.serve_one(hostile, res, factory([](WSF_RESPONSE&) { throw std::runtime_error("x"); }));
    EXPECT_EQ(errors.str(), "Request GET /a?Request forged? failed, answered 500:\nx\n");
}

using WebServiceLoopDeathTest = WebServiceLoopTest;

TEST_F(WebServiceLoopDeathTest, FailureDuringTheRescueEndsTheProcess) {
    EXPECT_EXIT(
        {
            WSF_SERVICE_LOOP dying(std::cerr);
            dying.serve_one(req, res, factory([](WSF_RESPONSE&) { throw std::runtime_error("first"); }, 1));
        },
        testing::ExitedWithCode(1),
        "failed, answered 500:\nfirst\nThe rescue failed too, the process ends:\nclean failed");
}

}  // namespace
