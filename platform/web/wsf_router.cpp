/*
 * Keeps an ordered list of mappings and hands each request to the first one that accepts both its
 * method and its path. Registration settles the description and hidden flag once, then leaves
 * validation to the mapping's constructor. When dispatch() finds no match, it gathers the methods
 * of the mappings that fit the path alone, which decides between 405 and 404.
 */
#include "platform/web/wsf_router.hpp"

#include <chrono>
#include <utility>

#include "platform/web/answer_plain_text.hpp"
#include "platform/web/wsf_handler.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {
std::string description_or_handlers(std::string description, const std::shared_ptr<WSF_HANDLER>& handler) {
    // A null handler is tolerated here because the mapping's constructor is what refuses it.
    if (description.empty() && handler != nullptr) return handler->description();
    return description;
}
}  // namespace

void WSF_ROUTER::handle_uri_template(std::string uri_template, std::shared_ptr<WSF_HANDLER> handler,
                                     WSF_REQUEST_METHODS methods, std::string description) {
    // The hidden flag and the description are read from the handler before it is moved into the
    // mapping; afterwards the pointer would be empty.
    const bool hidden = handler != nullptr && handler->is_hidden();
    std::string text = description_or_handlers(std::move(description), handler);
    mappings_.emplace_back(WSF_ROUTER_MAPPING::mapping_kind::uri_template, std::move(uri_template),
                           std::move(handler), std::move(methods), std::move(text), hidden);
}

void WSF_ROUTER::handle_path_prefix(std::string prefix, std::shared_ptr<WSF_HANDLER> handler,
                                    WSF_REQUEST_METHODS methods, bool hidden, std::string description) {
    const bool is_hidden = hidden || (handler != nullptr && handler->is_hidden());
    std::string text = description_or_handlers(std::move(description), handler);
    mappings_.emplace_back(WSF_ROUTER_MAPPING::mapping_kind::path_prefix, std::move(prefix),
                           std::move(handler), std::move(methods), std::move(text), is_hidden);
}

bool WSF_ROUTER::dispatch(WSF_REQUEST& request, WSF_RESPONSE& response) const {
    const std::string path = request.path_info();
    const std::string method = request.request_method();
    WSF_REQUEST::path_parameter_list parameters;
    for (const WSF_ROUTER_MAPPING& mapping : mappings_) {
        // A mapping that fails either test leaves parameters untouched, so no values leak from one
        // candidate into the next. A path prefix does not fill them at all, and its handler sees
        // an empty list.
        if (!mapping.methods().has(method) || !mapping.matches_path(path, &parameters)) continue;
        request.set_path_parameters(std::move(parameters));
        request.set_matched_path_prefix(
            mapping.kind() == WSF_ROUTER_MAPPING::mapping_kind::path_prefix ? mapping.text() : std::string());
        mapping.handler()->execute(request, response);
        return true;
    }
    // With "/a" mapped for GET only, a DELETE of "/a" collects "GET" and gets 405, while an
    // unmapped "/b" collects nothing and gets 404.
    const WSF_REQUEST_METHODS allowed = allowed_methods_for(path);
    const auto now = std::chrono::system_clock::now();
    if (allowed.empty()) {
        answer_plain_text(response, 404, "Not Found", now);
    } else {
        answer_plain_text(response, 405, "Method Not Allowed", now);
        // add_header_line needs an answer that is not yet pushed, so pushing is left to the
        // caller.
        response.add_header_line("Allow", allowed.text());
    }
    return false;
}

WSF_REQUEST_METHODS WSF_ROUTER::allowed_methods_for(std::string_view path) const {
    WSF_REQUEST_METHODS result;
    for (const WSF_ROUTER_MAPPING& mapping : mappings_) {
        if (mapping.matches_path(path)) result.enable_all(mapping.methods());
    }
    return result;
}

}  // namespace ewf
