#pragma once
// The work of one request: its router, handlers and services and its filter chain, built
// anew for every request.
#include <memory>
#include <string>
#include <vector>

#include "base/loggable.hpp"
#include "platform/web/wsf_execution.hpp"
#include "platform/web/wsf_filter.hpp"
#include "platform/web/wsf_router.hpp"

namespace ewf {

class DB_CONNECTION;
class DB_UNIT_OF_WORK;
class ZEM_HANDLER;

class EWF_APP_EXECUTION : public WSF_EXECUTION, public LOGGABLE {
  public:
    // Two-phase: the execution exists only once `initialize` has returned.
    static std::unique_ptr<EWF_APP_EXECUTION> make(WSF_REQUEST& request, WSF_RESPONSE& response);
    ~EWF_APP_EXECUTION() override;

    std::string class_for_logger() const override { return "EWF_APP_EXECUTION"; }

    // Runs the request through the chain: maintenance, CORS, access log, router.
    void execute() override;
    // The request's writes on the process's connection.
    WSF_UNIT_OF_WORK* unit_of_work() const override;
    // Releases the connection; the loop has ended the writes already.
    void clean() override;

    WSF_ROUTER& router() const { return *router_; }
    WSF_FILTER* filter() const { return filter_.get(); }
    DB_CONNECTION* db_connection() const { return db_connection_; }

  protected:
    EWF_APP_EXECUTION(WSF_REQUEST& request, WSF_RESPONSE& response);

    void initialize();
    void create_filter();
    void setup_filter();
    void setup_router();
    void add_handler(const std::shared_ptr<ZEM_HANDLER>& handler);

  private:
    std::unique_ptr<WSF_ROUTER> router_;
    std::shared_ptr<WSF_FILTER> filter_;
    DB_CONNECTION* db_connection_ = nullptr;
    std::unique_ptr<DB_UNIT_OF_WORK> unit_of_work_;
    std::vector<std::shared_ptr<ZEM_HANDLER>> handlers_;
};

}  // namespace ewf
