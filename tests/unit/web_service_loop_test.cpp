/*
 * Checks how the service loop takes one request to its end: ask whether the peer still waits, have
 * a factory build the execution, run it, commit or discard its writes, push the answer, clean. A
 * failure before the push becomes a 500 or 503 answer; after it, the error stream alone hears of
 * it. The test doubles note each step in a shared list, with the number of bytes the client had
 * received by then, so order and timing compare as plain strings. A failure during the rescue ends
 * the process, which a death test checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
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
#include "platform/web/wsf_unit_of_work.hpp"

namespace {

using ewf::WSF_EXECUTION;
using ewf::WSF_REQUEST;
using ewf::WSF_RESPONSE;
using ewf::WSF_SERVICE_LOOP;
using ewf::WSF_UNIT_OF_WORK;

// Writes made by the test; how they end is recorded with what the client had received by then.
class RECORDED_WORK : public WSF_UNIT_OF_WORK {
  public:
    // Both references are kept, so the list and the output must outlive this object.
    RECORDED_WORK(std::vector<std::string>& events, const ewf::WSF_STRING_OUTPUT& out)
        : events_(events), out_(out) {}

    bool writes = true;
    // Marks the work as ended by the database for a conflict. A failure in execute is then
    // answered 503 instead of 500.
    bool conflict = false;
    // What commit returns; nothing means that it succeeded.
    std::optional<FAILURE> commit_failure;

    bool has_writes() const override { return writes; }
    std::optional<FAILURE> commit() override {
        record("commit");
        return commit_failure;
    }
    void discard() override { record("discard"); }
    bool is_conflict() const override { return conflict; }

  private:
    void record(const std::string& what) {
        // The count is taken at this moment: 0 shows that no byte of the answer had left.
        events_.push_back(what + " after " + std::to_string(out_.text().size()) + " bytes");
        // The work has ended, so has_writes gives the loop no reason to end it a second time.
        writes = false;
    }

    std::vector<std::string>& events_;
    const ewf::WSF_STRING_OUTPUT& out_;
};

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
        // The script plays a failing request by throwing from here.
        body_(response());
    }
    void clean() override {
        // Noted before the throw, so a failing clean leaves its event as well.
        events_.push_back("clean after " + std::to_string(out_.text().size()) + " bytes");
        // Counts down with each call: with 1 the first clean throws and the next one succeeds, and
        // with 0 none throws.
        if (failing_cleans_-- > 0) throw std::runtime_error("clean failed");
    }
    // Null, the default, means that there are no writes to commit or discard.
    WSF_UNIT_OF_WORK* unit_of_work() const override { return work_; }
    // The work is not owned and has to outlive the execution.
    void set_unit_of_work(WSF_UNIT_OF_WORK* work) { work_ = work; }

  private:
    std::vector<std::string>& events_;
    const ewf::WSF_STRING_OUTPUT& out_;
    std::function<void(WSF_RESPONSE&)> body_;
    int failing_cleans_;
    WSF_UNIT_OF_WORK* work_ = nullptr;
};

class WebServiceLoopTest : public testing::Test {
  protected:
    // The closure copies the script but reads the member work when the loop calls it, so a test
    // may set that member at any time before serve_one.
    WSF_SERVICE_LOOP::execution_factory factory(std::function<void(WSF_RESPONSE&)> body,
                                                int failing_cleans = 0) {
        return [this, body, failing_cleans](WSF_REQUEST& q, WSF_RESPONSE& s) {
            auto execution = std::make_unique<SCRIPTED_EXECUTION>(q, s, events, out, body, failing_cleans);
            execution->set_unit_of_work(work);
            return execution;
        };
    }

    // Expects text that is already escaped. The length counts bytes with the enclosing tags, which
    // add 11: "boom" gives 15.
    static std::string rescue_answer(const std::string& escaped_trace) {
        const std::string body = "<pre>" + escaped_trace + "</pre>";
        return "Status: 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    WSF_REQUEST req{{{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/"}, {"REQUEST_URI", "/?x=1"}}, ""};
    ewf::WSF_STRING_OUTPUT out;
    // Built on the output, as the loop is on the error stream, so each has to be declared after
    // what it refers to.
    WSF_RESPONSE res{out};
    std::ostringstream errors;
    WSF_SERVICE_LOOP loop{errors};
    std::vector<std::string> events;
    WSF_UNIT_OF_WORK* work = nullptr;
};

TEST_F(WebServiceLoopTest, ExecutesPushesThenCleans) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) { s.put_string("hello"); }));
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\nhello");
    // The status line has 14 bytes, the two line ends 4 and the body 5, which makes 23: the whole
    // answer had left before clean ran.
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "clean after 23 bytes"}));
    EXPECT_EQ(errors.str(), "");
}

TEST_F(WebServiceLoopTest, FailureInExecuteIsAnswered500WithEscapedTraceThenCleaned) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) {
                       // Status, header and text set before the throw must all be gone from the
                       // answer.
                       s.set_status_code(201);
                       s.add_header_line("X-Partial", "1");
                       s.put_string("half an answer");
                       throw std::runtime_error("bad <id> & \"name\" 'Zähler'");
                   }));
    const std::string expected = rescue_answer("bad &lt;id&gt; &amp; &quot;name&quot; &#39;Zähler&#39;");
    EXPECT_EQ(out.text(), expected);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "execute", "clean after " + std::to_string(expected.size()) + " bytes"}));
    // The error stream is not HTML, so it gets the message unescaped.
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed, answered 500:\nbad <id> & \"name\" 'Zähler'\n");
}

TEST_F(WebServiceLoopTest, FailureInFactoryIsAnsweredWithoutClean) {
    // The throw comes before an execution exists, so there is nothing to clean and no event.
    loop.serve_one(req, res, [](WSF_REQUEST&, WSF_RESPONSE&) -> std::unique_ptr<WSF_EXECUTION> {
        throw std::logic_error("no configuration");
    });
    EXPECT_EQ(out.text(), rescue_answer("no configuration"));
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed, answered 500:\nno configuration\n");
    EXPECT_TRUE(events.empty());
}

TEST_F(WebServiceLoopTest, FailureInCleanAfterPushGoesToTheErrorStreamOnly) {
    // The answer has left when clean fails, so the client keeps its 200.
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) { s.put_string("done"); }, 1));
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\ndone");
    EXPECT_EQ(errors.str(), "Request GET /?x=1 failed after its answer was sent:\nclean failed\n");
    // The rescue runs clean once more, which succeeds this time.
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "clean after 22 bytes", "clean after 22 bytes"}));
}

TEST_F(WebServiceLoopTest, FailureAfterTheExecutionPushedItselfIsNotResent) {
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) {
                       s.put_string("streamed");
                       // The execution sends the answer itself. The loop can then neither replace
                       // it with a 500 nor push it again.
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
                       // Yields the line of the call to require, which must therefore stay
                       // directly below this one.
                       line = __LINE__ + 1;
                       ewf::require(false, "valid_<key>");
                   }));
    const std::string answer = out.text();
    // The angle brackets of the tag are escaped for the client.
    EXPECT_NE(answer.find("<pre>Precondition violated: valid_&lt;key&gt;\n\tin "), std::string::npos)
        << answer;
    // The routine, by its class and name.
    EXPECT_NE(answer.find("FailedContractIsAnsweredWithoutSourcePathsAndTracedWithThem_Test::TestBody()"),
              std::string::npos)
        << answer;
    // Neither a file name nor the root of the sources may reach the client.
    EXPECT_EQ(answer.find(".cpp"), std::string::npos) << answer;
    EXPECT_EQ(answer.find(EWF_SOURCE_DIR), std::string::npos) << answer;
    const std::string trace = errors.str();
    // With start position 0, rfind can match just at the very beginning, which makes it a test for
    // a prefix.
    EXPECT_EQ(
        trace.rfind("Request GET /?x=1 failed, answered 500:\nPrecondition violated: valid_<key>\n\tin ", 0),
        0u)
        << trace;
    // The place is given relative to the source root, whose own path must not show up in the
    // trace.
    EXPECT_NE(trace.find("\n\tat tests/unit/web_service_loop_test.cpp:" + std::to_string(line) + "\n"),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find(EWF_SOURCE_DIR), std::string::npos) << trace;
}

TEST_F(WebServiceLoopTest, ControlBytesOfTheRequestLineDoNotReachTheErrorStream) {
    // The line feed and the carriage return each become a question mark. The entry stays on one
    // line, and the text after the break cannot pass for an entry of its own.
    WSF_REQUEST hostile{{{"REQUEST_METHOD", "GET"}, {"REQUEST_URI", "/a\nRequest forged\r"}}, ""};
    loop.serve_one(hostile, res, factory([](WSF_RESPONSE&) { throw std::runtime_error("x"); }));
    EXPECT_EQ(errors.str(), "Request GET /a?Request forged? failed, answered 500:\nx\n");
}

// The answer tells the truth about what was stored: the writes end before its first byte leaves,
// and only an answer that is not an error stores them.
TEST_F(WebServiceLoopTest, TheWritesEndBeforeTheAnswerLeaves) {
    using kind = WSF_UNIT_OF_WORK::FAILURE::kind;
    const std::string refused =
        "Nothing of this request was stored: the database refused to commit its changes.";
    const std::string conflict =
        "Nothing of this request was stored: the database ended it for a conflict with concurrent work. It "
        "may be "
        "sent again.";
    // When the connection breaks during the commit, its outcome is unknown. The expected answer
    // therefore has no Retry-After, unlike the one for a conflict, where nothing was stored.
    const std::string lost =
        "The connection to the database broke while this request's changes were committed: they may not be "
        "stored. Look before sending it again.";
    // The last argument holds further header lines, each with its own line end, and is placed
    // before the blank line.
    const auto plain = [](const std::string& status, const std::string& body, const std::string& more = "") {
        return "Status: " + status +
               "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nDate: Thu, 01 Jan 1970 00:00:00 GMT\r\n" + more + "\r\n" + body;
    };
    // A commit is expected when the script returns with status 200, and a discard when it throws
    // or sets 404. A throw outweighs the 200 set before it. A failed commit replaces the finished
    // "ok" answer, which works because nothing has been sent yet.
    const struct {
        const char* name;
        int status;
        std::optional<WSF_UNIT_OF_WORK::FAILURE> commit_failure;
        bool throws;
        bool conflict;
        const char* ended;
        std::string answer;
        std::string error;
    } cases[] = {
        {"stored", 200, std::nullopt, false, false, "commit", "Status: 200 OK\r\n\r\nok", ""},
        {"error answer", 404, std::nullopt, false, false, "discard", "Status: 404 Not Found\r\n\r\nok", ""},
        {"commit refused", 200, WSF_UNIT_OF_WORK::FAILURE{kind::refused, "P0001: no"}, false, false, "commit",
         plain("500 Internal Server Error", refused),
         "Request GET /?x=1: its writes could not be committed, answered 500:\nP0001: no\n"},
        {"commit conflict", 200, WSF_UNIT_OF_WORK::FAILURE{kind::conflict, "40001: no"}, false, false,
         "commit", plain("503 Service Unavailable", conflict, "Retry-After: 1\r\n"),
         "Request GET /?x=1: its writes could not be committed, answered 503:\n40001: no\n"},
        {"commit lost", 200, WSF_UNIT_OF_WORK::FAILURE{kind::connection_lost, "08S01: gone"}, false, false,
         "commit", plain("503 Service Unavailable", lost),
         "Request GET /?x=1: its writes could not be committed, answered 503:\n08S01: gone\n"},
        {"failure", 200, std::nullopt, true, false, "discard", rescue_answer("boom"),
         "Request GET /?x=1 failed, answered 500:\nboom\n"},
        {"failure for a conflict", 200, std::nullopt, true, true, "discard",
         plain("503 Service Unavailable", conflict, "Retry-After: 1\r\n"),
         "Request GET /?x=1 failed, answered 503:\nboom\n"},
    };
    // A default time point is the epoch, which turns the Date line of the expected answers into a
    // fixed text.
    req.set_request_time({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        errors.str("");
        ewf::WSF_STRING_OUTPUT output;
        WSF_RESPONSE response{output};
        // Made anew for each case along with output and response: a pushed response cannot be used
        // again, and ended work has no writes left.
        RECORDED_WORK recorded(events, output);
        recorded.commit_failure = c.commit_failure;
        recorded.conflict = c.conflict;
        work = &recorded;
        const int status = c.status;
        const bool throws = c.throws;
        // The fixture's own factory would count the bytes of the fixture's output, while each case
        // here writes to an output of its own.
        loop.serve_one(req, response, [&](WSF_REQUEST& q, WSF_RESPONSE& s) {
            auto execution = std::make_unique<SCRIPTED_EXECUTION>(
                q, s, events, output,
                [status, throws](WSF_RESPONSE& r) {
                    r.set_status_code(status);
                    r.put_string("ok");
                    if (throws) throw std::runtime_error("boom");
                },
                0);
            execution->set_unit_of_work(&recorded);
            return execution;
        });
        EXPECT_EQ(output.text(), c.answer);
        EXPECT_EQ(errors.str(), c.error);
        // The writes end at 0 bytes and clean comes at the full length, so the answer left between
        // the two.
        EXPECT_EQ(events,
                  (std::vector<std::string>{"execute", std::string(c.ended) + " after 0 bytes",
                                            "clean after " + std::to_string(c.answer.size()) + " bytes"}));
    }
}

TEST_F(WebServiceLoopTest, AnAnswerNobodyWaitsForIsNotSentAndItsWritesAreDiscarded) {
    RECORDED_WORK recorded(events, out);
    work = &recorded;
    bool waiting = true;
    // Asked before the run, while the flag is still true, and again before the writes are ended,
    // when the script has cleared it.
    req.set_peer_check([&waiting] { return waiting; });
    int final_status = 0;
    loop.serve_one(
        req, res, factory([&](WSF_RESPONSE& s) {
            // The observer is told the final status even though nothing is sent; for an answer
            // nobody waits for it is 499.
            s.set_final_observer([&final_status](const WSF_RESPONSE& r) { final_status = r.status_code(); });
            s.put_string("stored?");
            waiting = false;  // the web server gives up while the request runs
        }));
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(final_status, 499);
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "discard after 0 bytes", "clean after 0 bytes"}));
    EXPECT_EQ(
        errors.str(),
        "Request GET /?x=1: the web server no longer waits for the answer, its writes are rolled back\n");

    // Left while the request waited in the queue: it is not run at all.
    events.clear();
    errors.str("");
    // The flag is still false, so the question before the run already ends the request. FAIL would
    // report the script if it ran.
    loop.serve_one(req, res, factory([](WSF_RESPONSE&) { FAIL() << "run"; }));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(errors.str(),
              "Request GET /?x=1: the web server no longer waits for the answer, the request is not run\n");
}

// A read-only request that nobody waits for any more is answered as ever (the write fails
// unseen): there is nothing to take back, nothing to say.
TEST_F(WebServiceLoopTest, ARequestWithoutWritesIsNotAskedAboutItsPeerAtTheEnd) {
    RECORDED_WORK recorded(events, out);
    recorded.writes = false;
    work = &recorded;
    int checks = 0;
    // True for the first question and false from then on, so a second one would make the loop drop
    // the answer. The count proves that it is not asked.
    req.set_peer_check([&checks] { return ++checks == 1; });
    loop.serve_one(req, res, factory([](WSF_RESPONSE& s) { s.put_string("read"); }));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\nread");
    EXPECT_EQ(errors.str(), "");
}

using WebServiceLoopDeathTest = WebServiceLoopTest;

// The alias gives the suite a name ending in DeathTest, and gtest runs such suites before the
// others.
TEST_F(WebServiceLoopDeathTest, FailureDuringTheRescueEndsTheProcess) {
    // The block runs in a child process, so its exit does not end the test run. The loop writes to
    // std::cerr because the expected text is matched against the child's standard error. The
    // script's throw starts the rescue, and the 1 lets the clean within it fail.
    EXPECT_EXIT(
        {
            WSF_SERVICE_LOOP dying(std::cerr);
            dying.serve_one(req, res, factory([](WSF_RESPONSE&) { throw std::runtime_error("first"); }, 1));
        },
        testing::ExitedWithCode(1),
        "failed, answered 500:\nfirst\nThe rescue failed too, the process ends:\nclean failed");
}

}  // namespace
