#pragma once
// Per-method dispatch for resource handlers: execute_methods calls the do_* routine of the
// request's method. A handler overrides the routines of the methods it supports; the others
// answer 501.
namespace ewf {

class WSF_REQUEST;
class WSF_RESPONSE;

class WSF_RESOURCE_HANDLER_HELPER {
  public:
    virtual ~WSF_RESOURCE_HANDLER_HELPER() = default;

    // POST and PUT reach their routine only with a body (chunked, or content_length > 0);
    // otherwise the answer is 400 "Bad request, content_length empty".
    void execute_methods(WSF_REQUEST& request, WSF_RESPONSE& response);

    virtual void do_get(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_post(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_put(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_delete(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_head(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_options(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_trace(WSF_REQUEST& request, WSF_RESPONSE& response);
    virtual void do_connect(WSF_REQUEST& request, WSF_RESPONSE& response);
    // Any method not named above.
    virtual void do_extension_method(WSF_REQUEST& request, WSF_RESPONSE& response);

  protected:
    // 400 text/plain with the message, Content-Length and Date (now).
    static void handle_bad_request_response(const char* message, WSF_RESPONSE& response);
    // 501 text/plain naming the method.
    static void handle_not_implemented(WSF_REQUEST& request, WSF_RESPONSE& response);
};

}  // namespace ewf
