/*
 * Checks URI templates when a mapping is made and matches request paths against them by recursive
 * backtracking. The constructor refuses a malformed template, and match_template relies on that:
 * it looks for closing braces without testing that they exist. Path prefixes skip both the check
 * and the matcher and are compared as plain text. Captured values come out of the recursion last
 * part first, and matches_path puts them back in template order.
 */
#include "platform/web/wsf_router_mapping.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/contract.hpp"
#include "platform/web/wsf_handler.hpp"

namespace ewf {

namespace {

bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool is_query_expression(std::string_view expression) {
    return !expression.empty() && (expression.front() == '?' || expression.front() == '&');
}

// Matches the rest of the template against the rest of the path; on success the values of
// the template's path parts are appended innermost first.
bool match_template(std::string_view pattern, std::string_view path,
                    WSF_REQUEST::path_parameter_list* found) {
    while (!pattern.empty()) {
        if (pattern.front() == '{') {
            const std::size_t close = pattern.find('}');
            const std::string_view name = pattern.substr(1, close - 1);
            pattern.remove_prefix(close + 1);
            // Query parts consume nothing of the path, so "/a{?x}" matches exactly "/a".
            if (is_query_expression(name)) continue;
            // A path part takes a non-empty run without '/'; try the longest first.
            const std::size_t run = std::min(path.find('/'), path.size());
            // Shorter runs are tried when the rest fails. For "{x}.{y}" on "b.c.d", the runs
            // "b.c.d" and "b.c." leave no matching rest, then "b.c" leaves ".d", giving x "b.c"
            // and y "d". At the end of the path or directly before a '/' the run is 0 and the part
            // fails.
            for (std::size_t length = run; length >= 1; --length) {
                if (match_template(pattern, path.substr(length), found)) {
                    // Values are added only after the whole rest has matched, so a failed attempt
                    // leaves nothing to undo.
                    if (found != nullptr)
                        found->emplace_back(std::string(name), std::string(path.substr(0, length)));
                    return true;
                }
            }
            return false;
        }
        if (path.empty() || path.front() != pattern.front()) return false;
        pattern.remove_prefix(1);
        path.remove_prefix(1);
    }
    // Leftover path means no match: the template "/a" does not accept "/a/".
    return path.empty();
}

}  // namespace

WSF_ROUTER_MAPPING::WSF_ROUTER_MAPPING(mapping_kind kind, std::string text,
                                       std::shared_ptr<WSF_HANDLER> handler, WSF_REQUEST_METHODS methods,
                                       std::string description, bool hidden)
    : kind_(kind),
      text_(std::move(text)),
      handler_(std::move(handler)),
      methods_(std::move(methods)),
      description_(std::move(description)),
      hidden_(hidden) {
    require(handler_ != nullptr, "handler_attached");
    require(!methods_.empty(), "some_method_enabled");
    // A prefix may hold any text, braces included, because it is never parsed as a template.
    require(kind_ == mapping_kind::path_prefix || is_valid_uri_template(text_), "valid_uri_template");
}

std::string_view WSF_ROUTER_MAPPING::kind_name() const {
    return kind_ == mapping_kind::uri_template ? "URI template" : "path prefix";
}

bool WSF_ROUTER_MAPPING::matches_path(std::string_view path,
                                      WSF_REQUEST::path_parameter_list* parameters) const {
    // No segment boundary is required, so the prefix "/app" also accepts "/apple". The caller's
    // parameters stay as they were.
    if (kind_ == mapping_kind::path_prefix) return path.starts_with(text_);
    WSF_REQUEST::path_parameter_list found;
    // Without a parameter list no value strings are built, which suits callers that only ask
    // whether the path fits.
    if (!match_template(text_, path, parameters != nullptr ? &found : nullptr)) return false;
    if (parameters != nullptr) {
        std::reverse(found.begin(), found.end());
        *parameters = std::move(found);
    }
    return true;
}

bool WSF_ROUTER_MAPPING::is_valid_uri_template(std::string_view text) {
    bool previous_was_path_part = false;
    while (!text.empty()) {
        const char c = text.front();
        if (c == '}') return false;
        if (c != '{') {
            previous_was_path_part = false;
            text.remove_prefix(1);
            continue;
        }
        const std::size_t close = text.find('}');
        if (close == std::string_view::npos) return false;
        std::string_view expression = text.substr(1, close - 1);
        text.remove_prefix(close + 1);
        const bool query = is_query_expression(expression);
        // The marker is dropped first because '?' and '&' are not name characters and would be
        // refused below.
        if (query) expression.remove_prefix(1);
        // Query parts list names separated by commas; a path part is one name.
        std::size_t name_length = 0;
        for (char n : expression) {
            if (query && n == ',') {
                if (name_length == 0) return false;
                name_length = 0;
            } else if (is_name_character(n)) {
                ++name_length;
            } else {
                return false;
            }
        }
        // Catches "{}", "{?}" and a trailing comma as in "{?a,}"; an empty name before a comma was
        // refused in the loop.
        if (name_length == 0) return false;
        if (!query) {
            // A query part does not clear the flag, so "{a}{?q}{b}" is refused too: in the path, a
            // and b would still touch.
            if (previous_was_path_part) return false;
            previous_was_path_part = true;
        }
    }
    return true;
}

}  // namespace ewf
