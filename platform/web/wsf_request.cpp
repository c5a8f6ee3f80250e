/*
 * Answers questions about one request from the CGI variables and the body it was built with. Only
 * the request time is worked out up front; paths, query parameters and headers are derived from
 * the stored variables at each call and returned as copies. Plain accessors read a missing
 * variable as empty text, while meta_variable and header keep absent and empty apart. The matched
 * prefix and the path parameters are not derived here but handed in later through their setters.
 */
#include "platform/web/wsf_request.hpp"

#include <charconv>

#include "platform/core/whole_number.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/web/ascii_text.hpp"
#include "platform/web/percent_decode.hpp"

namespace ewf {

namespace {
// The web server's "REQUEST_TIME" (seconds since the epoch) when it sends one, else now: the
// moment the request was taken in.
std::chrono::system_clock::time_point request_time_of(const WSF_REQUEST::parameter_map& parameters) {
    const auto found = parameters.find("REQUEST_TIME");
    if (found != parameters.end()) {
        // A value that whole_number rejects falls back to the clock instead of failing the
        // request.
        if (const std::optional<std::int64_t> seconds = whole_number<std::int64_t>(found->second)) {
            return std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
        }
    }
    return std::chrono::system_clock::now();
}
}  // namespace

// The time is taken from the member because the argument has been moved from by then. This relies
// on parameters_ being declared before request_time_ in the class.
WSF_REQUEST::WSF_REQUEST(parameter_map parameters, std::string body)
    : parameters_(std::move(parameters)),
      body_(std::move(body)),
      request_time_(request_time_of(parameters_)) {}

bool WSF_REQUEST::announces_body_over_bound(std::string_view content_length) {
    std::size_t value = 0;
    const char* end = content_length.data() + content_length.size();
    const auto [stop, error] = std::from_chars(content_length.data(), end, value);
    // Text that is not purely digits, such as "12x", "-5" or nothing at all, announces no size and
    // gives false.
    if (stop != end || content_length.empty()) return false;
    // from_chars consumes all the digits even when the value does not fit, so a number of thirty
    // nines gets this far and counts as over the bound.
    return error == std::errc::result_out_of_range || (error == std::errc() && value > max_body_size);
}

std::optional<std::string> WSF_REQUEST::meta_variable(std::string_view name) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) return std::nullopt;
    return found->second;
}

std::string WSF_REQUEST::parameter_or_empty(std::string_view name) const {
    const auto found = parameters_.find(name);
    return found == parameters_.end() ? std::string() : found->second;
}

std::string WSF_REQUEST::request_method() const {
    return parameter_or_empty("REQUEST_METHOD");
}

std::string WSF_REQUEST::path_info() const {
    // PATH_INFO is returned undecoded. The fallback decodes the URI up to its '?': "/a%20b?x=1"
    // gives "/a b".
    if (const auto found = parameters_.find("PATH_INFO"); found != parameters_.end()) return found->second;
    const std::string uri = request_uri();
    return percent_decode(std::string_view(uri).substr(0, uri.find('?')));
}

std::string WSF_REQUEST::request_uri() const {
    return parameter_or_empty("REQUEST_URI");
}

std::string WSF_REQUEST::query_string() const {
    return parameter_or_empty("QUERY_STRING");
}

// The first match wins: in "a=1&b&a=2", a gives "1", b gives an empty string and c gives nothing.
// Pairs are split before decoding, so an encoded "%26" or "%3D" stays part of its name or value.
std::optional<std::string> WSF_REQUEST::query_parameter(std::string_view name) const {
    const std::string query = query_string();
    std::string_view rest(query);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        const std::size_t equal = pair.find('=');
        const std::string key = percent_decode(pair.substr(0, equal), true);
        if (key == name) {
            return equal == std::string_view::npos ? std::string()
                                                   : percent_decode(pair.substr(equal + 1), true);
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::size_t WSF_REQUEST::content_length() const {
    // Zero stands for an absent length and an unreadable one as well as for a true 0.
    return whole_number<std::size_t>(parameter_or_empty("CONTENT_LENGTH")).value_or(0);
}

std::string WSF_REQUEST::content_type() const {
    return parameter_or_empty("CONTENT_TYPE");
}

bool WSF_REQUEST::is_chunked_input() const {
    // A search, not a comparison, because the header may list several codings, as in "gzip,
    // chunked".
    return ascii_icontains(parameter_or_empty("HTTP_TRANSFER_ENCODING"), "chunked");
}

std::string WSF_REQUEST::remote_addr() const {
    return parameter_or_empty("REMOTE_ADDR");
}

std::string WSF_REQUEST::server_protocol() const {
    return parameter_or_empty("SERVER_PROTOCOL");
}

// Maps the name to its CGI variable: "X-Request-Id" is looked up as "HTTP_X_REQUEST_ID".
std::optional<std::string> WSF_REQUEST::header(std::string_view name) const {
    std::string key = ascii_upper(name);
    for (char& c : key) {
        if (c == '-') c = '_';
    }
    // CGI passes these two without the HTTP_ prefix.
    if (key != "CONTENT_TYPE" && key != "CONTENT_LENGTH") key.insert(0, "HTTP_");
    return meta_variable(key);
}

std::optional<std::string> WSF_REQUEST::path_parameter(std::string_view name) const {
    for (const auto& [key, value] : path_parameters_) {
        if (key == name) return value;
    }
    return std::nullopt;
}

void WSF_REQUEST::set_path_parameters(path_parameter_list parameters) {
    path_parameters_ = std::move(parameters);
}

void WSF_REQUEST::set_matched_path_prefix(std::string prefix) {
    matched_path_prefix_ = std::move(prefix);
}

std::string WSF_REQUEST::echoed_request_line() const {
    std::string line = bounded_echo(request_method()) + " " + bounded_echo(request_uri());
    for (char& c : line) {
        // Control characters become '?', so a line break in the method or URI cannot split the
        // echoed line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return line;
}

}  // namespace ewf
