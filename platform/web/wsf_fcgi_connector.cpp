#include "platform/web/wsf_fcgi_connector.hpp"

#include <fcgiapp.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/web/wsf_fcgi_connections.hpp"
#include "platform/web/wsf_fcgi_output.hpp"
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

std::string read_body(FCGX_Stream* in) {
    std::string body;
    char buffer[16384];
    for (;;) {
        const int count = FCGX_GetStr(buffer, static_cast<int>(sizeof buffer), in);
        if (count <= 0) break;
        body.append(buffer, static_cast<std::size_t>(count));
    }
    return body;
}

}  // namespace

void WSF_FCGI_CONNECTOR::run(const WSF_SERVICE_LOOP::execution_factory& factory,
                             WSF_SERVICE_LOOP& loop) const {
    if (FCGX_Init() != 0) return;
    WSF_FCGI_CONNECTIONS connections(listen_socket_);
    while (FCGX_Request* fcgi_request = connections.next()) {
        WSF_REQUEST request(parameters_of(fcgi_request->envp), read_body(fcgi_request->in));
        WSF_FCGI_OUTPUT output(fcgi_request->out);
        WSF_RESPONSE response(output);
        loop.serve_one(request, response, factory);
        connections.finish(*fcgi_request);
    }
}

void WSF_FCGI_CONNECTOR::run(const WSF_SERVICE_LOOP::execution_factory& factory) const {
    WSF_SERVICE_LOOP loop;
    run(factory, loop);
}

}  // namespace ewf
