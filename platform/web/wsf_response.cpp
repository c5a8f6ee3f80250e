/*
 * Collects status, header lines and body in memory and writes them out as a CGI response in one
 * go. An answer is open until push() or abandon() closes it through mark_final(); the pushed_ flag
 * set there makes the later mutators fail their precondition. Until then reset() can throw
 * everything away, so an error answer can still replace a half-built one. The final observer runs
 * at the moment of closing, before push() writes the first byte.
 */
#include "platform/web/wsf_response.hpp"

#include "platform/core/contract.hpp"
#include "platform/web/ascii_text.hpp"

namespace ewf {

namespace {
bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}
}  // namespace

WSF_RESPONSE::WSF_RESPONSE(WSF_OUTPUT& output) : output_(output) {}

void WSF_RESPONSE::set_status_code(int code) {
    // Three digits are what the Status line can carry, so 99 and 1000 are both refused.
    require(code >= 100 && code <= 999, "valid_status_code");
    require(!pushed_, "not_pushed");
    status_code_ = code;
}

void WSF_RESPONSE::add_header_line(std::string_view name, std::string_view value) {
    // Readers split a header line at its first colon, so a colon in the name would move part of it
    // into the value.
    require(!name.empty() && name.find(':') == std::string_view::npos, "valid_header_name");
    require(!has_line_break(name) && !has_line_break(value), "single_line_header");
    require(!pushed_, "not_pushed");
    header_lines_.emplace_back(std::string(name), std::string(value));
}

void WSF_RESPONSE::put_header_text(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further LF, end is npos and substr takes all the remaining text, so a last
        // line needs no terminator.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            const std::size_t colon = line.find(':');
            require(colon != std::string_view::npos, "header_line_has_colon");
            add_header_line(trim_blanks(line.substr(0, colon)), trim_blanks(line.substr(colon + 1)));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::optional<std::string> WSF_RESPONSE::header(std::string_view name) const {
    for (const auto& [key, value] : header_lines_) {
        // Header lines may repeat, and the earliest one wins here although push() sends them all.
        if (ascii_iequals(key, name)) return value;
    }
    return std::nullopt;
}

void WSF_RESPONSE::put_string(std::string_view text) {
    require(!pushed_, "not_pushed");
    body_.append(text);
}

void WSF_RESPONSE::take_string(std::string&& text) {
    require(!pushed_, "not_pushed");
    // Moving is possible only into an empty body; otherwise the text already collected would be
    // lost.
    if (body_.empty()) {
        body_ = std::move(text);
    } else {
        body_.append(text);
    }
}

void WSF_RESPONSE::reset() {
    // The observer is left in place, so an answer rebuilt after a reset is still reported.
    require(!pushed_, "not_pushed");
    status_code_ = 200;
    header_lines_.clear();
    body_.clear();
}

void WSF_RESPONSE::push() {
    require(!pushed_, "not_pushed");
    // Marked first: when the output fails half-way, nothing may be sent again.
    mark_final();
    std::string head = "Status: " + std::to_string(status_code_);
    // A code without a known phrase is sent as the bare number, as in "Status: 299", with no
    // trailing blank.
    if (const std::string_view reason = reason_phrase(status_code_); !reason.empty()) {
        head += ' ';
        head += reason;
    }
    head += "\r\n";
    for (const auto& [name, value] : header_lines_) {
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    }
    // The empty line ends the header block and is needed even when no body follows.
    head += "\r\n";
    output_.write(head);
    if (!body_.empty()) output_.write(body_);
}

void WSF_RESPONSE::abandon(int code) {
    // Must come before mark_final(), since reset() demands an answer that is still open. It also
    // means an answer already pushed cannot be abandoned.
    reset();
    status_code_ = code;
    mark_final();
}

void WSF_RESPONSE::mark_final() {
    // Set before the observer is called, so the observer sees is_pushed() as true and cannot
    // change the answer it is given.
    pushed_ = true;
    if (final_observer_) final_observer_(*this);
}

std::string_view WSF_RESPONSE::reason_phrase(int code) {
    switch (code) {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non-Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 422:
            return "Unprocessable Entity";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return {};
    }
}

}  // namespace ewf
