/*
 * Answers with an HTML table of the router's visible mappings, whatever the request holds. The
 * page is built anew for each request, and its rows follow the order in which the router tries the
 * mappings.
 */
#include "platform/web/wsf_router_self_documentation_handler.hpp"

#include <chrono>

#include "platform/web/html_escape.hpp"
#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_router.hpp"

namespace ewf {

void WSF_ROUTER_SELF_DOCUMENTATION_HANDLER::execute(WSF_REQUEST&, WSF_RESPONSE& response) {
    // Built before the headers because Content-Length needs its size in bytes.
    const std::string text = page();
    response.set_status_code(200);
    WSF_HEADER header;
    header.put_content_type("text/html");
    header.put_content_length(text.size());
    header.put_date(std::chrono::system_clock::now());
    header.apply_to(response);
    response.put_string(text);
}

std::string WSF_ROUTER_SELF_DOCUMENTATION_HANDLER::page() const {
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Resources</title></head><body>\n"
        "<h1>Resources</h1>\n<table>\n"
        "<tr><th>Kind</th><th>Path</th><th>Methods</th><th>Description</th></tr>\n";
    for (const WSF_ROUTER_MAPPING& mapping : router_.mappings()) {
        // Hiding affects this listing only; the router still dispatches to hidden mappings.
        if (mapping.is_hidden()) continue;
        html += "<tr><td>";
        html += html_escape(mapping.kind_name());
        html += "</td><td>";
        // Escaping is needed since templates and prefixes may contain '<' or '&', as in "{&a}".
        html += html_escape(mapping.text());
        html += "</td><td>";
        html += html_escape(mapping.methods().text());
        html += "</td><td>";
        html += html_escape(mapping.description());
        html += "</td></tr>\n";
    }
    html += "</table>\n</body></html>\n";
    return html;
}

}  // namespace ewf
