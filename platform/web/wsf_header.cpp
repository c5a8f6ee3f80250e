/*
 * Collects header lines as name and value pairs, then renders them as text or copies them to a
 * response. Names are matched without regard to case.
 */
#include "platform/web/wsf_header.hpp"

#include "platform/core/contract.hpp"
#include "platform/web/ascii_text.hpp"
#include "platform/web/http_date.hpp"
#include "platform/web/wsf_request_methods.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

void WSF_HEADER::put_date(std::chrono::system_clock::time_point time) {
    put_header("Date", http_date(time));
}

void WSF_HEADER::put_allow(const WSF_REQUEST_METHODS& methods) {
    put_header("Allow", methods.text());
}

void WSF_HEADER::put_header(std::string_view name, std::string_view value) {
    for (auto& line : lines_) {
        // The first match keeps its position and its spelling: putting "content-type" over
        // "Content-Type" changes just the value.
        if (ascii_iequals(line.first, name)) {
            line.second = value;
            return;
        }
    }
    add_header(name, value);
}

void WSF_HEADER::add_header(std::string_view name, std::string_view value) {
    // A colon would end the name early, and a line break would start another header line.
    require(!name.empty() && name.find_first_of(":\r\n") == std::string_view::npos, "valid_header_name");
    require(value.find_first_of("\r\n") == std::string_view::npos, "single_line_value");
    lines_.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> WSF_HEADER::value(std::string_view name) const {
    for (const auto& [key, text] : lines_) {
        // Of several lines with the same name, the first one answers.
        if (ascii_iequals(key, name)) return text;
    }
    return std::nullopt;
}

std::string WSF_HEADER::text() const {
    std::string result;
    for (const auto& [name, value] : lines_) {
        result += name;
        result += ": ";
        result += value;
        result += "\r\n";
    }
    return result;
}

void WSF_HEADER::apply_to(WSF_RESPONSE& response) const {
    // Repeated names, such as two Set-Cookie lines, are passed on one by one, not merged.
    for (const auto& [name, value] : lines_) response.add_header_line(name, value);
}

}  // namespace ewf
