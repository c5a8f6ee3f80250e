#pragma once
// One HTTP request as the web server hands it over: CGI/FastCGI parameters plus the body.
// Built from plain data so that tests need no FastCGI.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ewf {

class WSF_REQUEST {
  public:
    using parameter_map = std::map<std::string, std::string, std::less<>>;
    using path_parameter_list = std::vector<std::pair<std::string, std::string>>;

    // Bodies over this many bytes are refused before they are read; the web server in front has
    // the same bound (client_max_body_size 16m).
    static constexpr std::size_t max_body_size = 16 * 1024 * 1024;

    // The request time starts as the construction time; the connector sets the accept time.
    WSF_REQUEST(parameter_map parameters, std::string body);

    // Whether a CONTENT_LENGTH text announces a body over max_body_size (also one too large to
    // count); a text that is not a number announces nothing.
    static bool announces_body_over_bound(std::string_view content_length);

    // Raw CGI/FastCGI parameter ("REQUEST_METHOD", "HTTP_HOST", ...).
    std::optional<std::string> meta_variable(std::string_view name) const;
    const parameter_map& meta_variables() const { return parameters_; }

    std::string request_method() const;
    // PATH_INFO (nginx decodes it); without one, the decoded path of REQUEST_URI.
    std::string path_info() const;
    std::string request_uri() const;
    std::string query_string() const;
    // First value of a query-string parameter, form-decoded.
    std::optional<std::string> query_parameter(std::string_view name) const;
    // 0 when CONTENT_LENGTH is empty, missing or not a number.
    std::size_t content_length() const;
    std::string content_type() const;
    bool is_chunked_input() const;
    std::string remote_addr() const;
    std::string server_protocol() const;

    // Request header by its HTTP name, case-insensitive ("Access-Control-Request-Headers").
    std::optional<std::string> header(std::string_view name) const;

    // Set by the router from the matched URI template.
    std::optional<std::string> path_parameter(std::string_view name) const;
    const path_parameter_list& path_parameters() const { return path_parameters_; }
    void set_path_parameters(path_parameter_list parameters);
    // Set by the router for a path-prefix mapping (empty otherwise), so handlers can take the rest.
    const std::string& matched_path_prefix() const { return matched_path_prefix_; }
    void set_matched_path_prefix(std::string prefix);

    std::chrono::system_clock::time_point request_time() const { return request_time_; }
    void set_request_time(std::chrono::system_clock::time_point time) { request_time_ = time; }

    // The whole body as received.
    const std::string& body() const { return body_; }

    // Method and URI as the error stream names the request: client text cut to its bound, and
    // control bytes of a hostile URI written as "?", so that none can start a line.
    std::string echoed_request_line() const;

    // How the connector tells whether the web server still waits on the request's connection
    // (none for a request built otherwise).
    using peer_check = std::function<bool()>;
    void set_peer_check(peer_check check) { peer_check_ = std::move(check); }
    // Whether the web server still waits for the answer: false once it has closed the request's
    // connection (it gave up waiting, or its client went away). True without a check.
    bool is_peer_waiting() const { return !peer_check_ || peer_check_(); }

  private:
    std::string parameter_or_empty(std::string_view name) const;

    parameter_map parameters_;
    std::string body_;
    path_parameter_list path_parameters_;
    std::string matched_path_prefix_;
    std::chrono::system_clock::time_point request_time_;
    peer_check peer_check_;
};

}  // namespace ewf
