#include "platform/web/wsf_fcgi_connector.hpp"

#include <fcgiapp.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "platform/memory/freed_memory_return.hpp"
#include "platform/web/wsf_fcgi_connections.hpp"
#include "platform/web/wsf_fcgi_output.hpp"
#include "platform/web/wsf_fcgi_peer.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {

WSF_REQUEST::parameter_map parameters_of(char** environment) {
    WSF_REQUEST::parameter_map parameters;
    for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        const char* text = *entry;
        const char* equal = std::strchr(text, '=');
        if (equal == nullptr) {
            parameters.emplace(text, std::string());
        } else {
            parameters.emplace(std::string(text, static_cast<std::size_t>(equal - text)),
                               std::string(equal + 1));
        }
    }
    return parameters;
}

// The body, unless it is over the bound: as announced, then refused unread, or as it arrives (a
// client may send more than it announces), then refused once one byte too many is read.
std::optional<std::string> body_within_bound(const WSF_REQUEST::parameter_map& parameters, FCGX_Stream* in) {
    const auto length = parameters.find("CONTENT_LENGTH");
    if (length != parameters.end() && WSF_REQUEST::announces_body_over_bound(length->second))
        return std::nullopt;
    std::string body;
    char buffer[16384];
    for (;;) {
        const int count = FCGX_GetStr(buffer, static_cast<int>(sizeof buffer), in);
        if (count <= 0) break;
        body.append(buffer, static_cast<std::size_t>(count));
        if (body.size() > WSF_REQUEST::max_body_size) return std::nullopt;
    }
    return body;
}

}  // namespace

void WSF_FCGI_CONNECTOR::run(const WSF_SERVICE_LOOP::execution_factory& factory,
                             WSF_SERVICE_LOOP& loop) const {
    if (FCGX_Init() != 0) return;
    WSF_FCGI_CONNECTIONS connections(listen_socket_, read_limit_, error_);
    FREED_MEMORY_RETURN freed_memory = FREED_MEMORY_RETURN::of_this_process();
    const WSF_FCGI_PEER peer = WSF_FCGI_PEER::of_listening_socket(listen_socket_);
    while (FCGX_Request* fcgi_request = connections.next()) {
        WSF_REQUEST::parameter_map parameters = parameters_of(fcgi_request->envp);
        std::optional<std::string> body = body_within_bound(parameters, fcgi_request->in);
        // A body cut short is not served in part.
        if (!connections.read_through(*fcgi_request)) continue;
        // Moved, not copied: a body may be megabytes; `body` still tells below whether it was refused.
        WSF_REQUEST request(std::move(parameters), std::move(body).value_or(std::string()));
        request.set_peer_check(
            [&peer, connection = fcgi_request->ipcFd] { return peer.is_waiting(connection); });
        WSF_FCGI_OUTPUT output(fcgi_request->out);
        WSF_RESPONSE response(output);
        if (body) {
            loop.serve_one(request, response, factory);
        } else {
            loop.refuse_body(request, response);
        }
        connections.finish(*fcgi_request);
        freed_memory.after_request();
    }
}

void WSF_FCGI_CONNECTOR::run(const WSF_SERVICE_LOOP::execution_factory& factory) const {
    WSF_SERVICE_LOOP loop;
    run(factory, loop);
}

}  // namespace ewf
