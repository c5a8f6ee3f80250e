#pragma once
// The answer under construction: buffered until push() sends it in CGI response form
// ("Status: 200 OK", header lines, blank line, body). Adds no header by itself.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/wsf_output.hpp"

namespace ewf {

class WSF_RESPONSE {
  public:
    using header_line = std::pair<std::string, std::string>;  // name, value

    // The output must outlive the response.
    explicit WSF_RESPONSE(WSF_OUTPUT& output);

    int status_code() const { return status_code_; }
    void set_status_code(int code);

    // Appends "name: value"; name and value must not hold CR or LF (no header injection).
    void add_header_line(std::string_view name, std::string_view value);
    // Appends each "Name: value" line of `text` (lines end with CRLF or LF; blank lines are skipped).
    void put_header_text(std::string_view text);
    // Value of the first header line with that name, case-insensitive.
    std::optional<std::string> header(std::string_view name) const;
    const std::vector<header_line>& header_lines() const { return header_lines_; }

    void put_string(std::string_view text);
    // As put_string; a first body is taken over rather than copied.
    void take_string(std::string&& text);
    const std::string& body() const { return body_; }
    // Bytes of body (UTF-8 text counts bytes, not characters).
    std::size_t body_length() const { return body_.size(); }

    bool is_pushed() const { return pushed_; }
    // Forgets status, headers and body (only before push).
    void reset();
    // Sends the whole answer once.
    void push();
    // Ends the answer without sending it (nobody waits for it any more); the status becomes
    // `code`, the body empty.
    void abandon(int code);

    // Called once the answer is final (pushed or abandoned): what is logged of it is what the
    // client got.
    using final_observer = std::function<void(const WSF_RESPONSE&)>;
    void set_final_observer(final_observer observer) { final_observer_ = std::move(observer); }

    // Standard reason phrase ("Not Found"), empty for unknown codes.
    static std::string_view reason_phrase(int code);

  private:
    void mark_final();

    WSF_OUTPUT& output_;
    int status_code_ = 200;
    std::vector<header_line> header_lines_;
    std::string body_;
    bool pushed_ = false;
    final_observer final_observer_;
};

}  // namespace ewf
