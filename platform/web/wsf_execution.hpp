#pragma once
// The work done for one request. The service loop creates it, runs execute(), ends its unit of
// work, pushes the response and then runs clean() (also after a failure, once the execution
// exists).
namespace ewf {

class WSF_REQUEST;
class WSF_RESPONSE;
class WSF_UNIT_OF_WORK;

class WSF_EXECUTION {
  public:
    WSF_EXECUTION(WSF_REQUEST& request, WSF_RESPONSE& response) : request_(request), response_(response) {}
    virtual ~WSF_EXECUTION() = default;
    WSF_EXECUTION(const WSF_EXECUTION&) = delete;
    WSF_EXECUTION& operator=(const WSF_EXECUTION&) = delete;

    WSF_REQUEST& request() const { return request_; }
    WSF_RESPONSE& response() const { return response_; }

    virtual void execute() = 0;
    // What the request writes, when it writes anything that the loop must commit or discard.
    virtual WSF_UNIT_OF_WORK* unit_of_work() const { return nullptr; }
    // Releases what the execution holds (connections, ...); nothing by default.
    virtual void clean() {}

  private:
    WSF_REQUEST& request_;
    WSF_RESPONSE& response_;
};

}  // namespace ewf
