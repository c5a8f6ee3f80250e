/*
 * Routes a request to the routine for its method, comparing the method text exactly. POST and PUT
 * must first show that they carry a body, or they are answered with 400 and their routine never
 * runs. The default routines all end in handle_not_implemented, so a handler that overrides
 * nothing answers 501 to whatever passes the body check.
 */
#include "platform/web/wsf_resource_handler_helper.hpp"

#include <chrono>
#include <string>

#include "platform/web/answer_plain_text.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {
// Chunked input counts as a body by itself because its length is not announced. A CONTENT_LENGTH
// that is missing, not a number or 0 reads as 0, so without chunking it means no body.
bool has_body(const WSF_REQUEST& request) {
    return request.is_chunked_input() || request.content_length() > 0;
}
}  // namespace

void WSF_RESOURCE_HANDLER_HELPER::execute_methods(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // Methods are case-sensitive in HTTP: "get" is an extension method, not GET.
    const std::string method = request.request_method();
    if (method == "GET") {
        do_get(request, response);
    } else if (method == "POST" || method == "PUT") {
        // A PUT with content length 0 stops here, so do_put cannot be used to store an empty
        // resource unless the client sends it chunked.
        if (!has_body(request)) {
            handle_bad_request_response("Bad request, content_length empty", response);
        } else if (method == "POST") {
            do_post(request, response);
        } else {
            do_put(request, response);
        }
    } else if (method == "DELETE") {
        do_delete(request, response);
    } else if (method == "HEAD") {
        // HEAD does not fall back to do_get; a handler that serves GET must override do_head as
        // well to answer HEAD.
        do_head(request, response);
    } else if (method == "OPTIONS") {
        do_options(request, response);
    } else if (method == "TRACE") {
        do_trace(request, response);
    } else if (method == "CONNECT") {
        do_connect(request, response);
    } else {
        // PATCH has no branch of its own and lands here, as does a lower-case "get".
        do_extension_method(request, response);
    }
}

void WSF_RESOURCE_HANDLER_HELPER::do_get(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_post(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_put(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_delete(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_head(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_options(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_trace(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_connect(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}
void WSF_RESOURCE_HANDLER_HELPER::do_extension_method(WSF_REQUEST& request, WSF_RESPONSE& response) {
    handle_not_implemented(request, response);
}

void WSF_RESOURCE_HANDLER_HELPER::handle_bad_request_response(const char* message, WSF_RESPONSE& response) {
    answer_plain_text(response, 400, message, std::chrono::system_clock::now());
}

void WSF_RESOURCE_HANDLER_HELPER::handle_not_implemented(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // The method is echoed as the client sent it, into a text/plain answer.
    answer_plain_text(response, 501, "Method " + request.request_method() + " not implemented",
                      std::chrono::system_clock::now());
}

}  // namespace ewf
