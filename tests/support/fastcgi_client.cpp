/*
 * Plays the web server's side of a FastCGI exchange over a Unix socket. A request is first encoded
 * in memory as a begin record, a parameter stream and a body stream, then sent whole before any
 * answer is read. The records that come back are reduced to their standard output content, which
 * can be returned raw or split into status, headers and body.
 */
#include "support/fastcgi_client.hpp"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace ewf::test {

namespace {
// These numbers are the protocol's record types and go on the wire as they are. The trailing
// underscores avoid the standard stdin and stdout macros.
enum record_type : unsigned char { begin_request = 1, end_request = 3, params = 4, stdin_ = 5, stdout_ = 6 };

// Lengths below 128 take one byte. Longer ones take four, highest byte first, with the top bit set
// as the mark of the long form: 300 becomes 80 00 01 2c in hex.
void append_length(std::string& out, std::size_t length) {
    if (length < 128) {
        out += static_cast<char>(length);
        return;
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>(((length >> shift) & 0xff) | (shift == 24 ? 0x80 : 0));
    }
}

// Records of one type carrying `content` in pieces, then the empty record that ends the stream.
void append_stream(std::string& out, record_type type, const std::string& content) {
    // A record's length field has 16 bits, hence the step of 65535. Content of 70000 bytes gives
    // records of 65535, 4465 and 0; empty content gives just the closing one.
    for (std::size_t at = 0;; at += 65535) {
        const std::size_t length =
            at < content.size() ? std::min<std::size_t>(65535, content.size() - at) : 0;
        const char header[8] = {1,
                                static_cast<char>(type),
                                0,
                                1,
                                static_cast<char>(length >> 8),
                                static_cast<char>(length & 0xff),
                                0,
                                0};
        out.append(header, 8);
        // The closing round can have `at` beyond the content, where append would throw
        // out_of_range, so position 0 is used with a length of 0.
        out.append(content, at < content.size() ? at : 0, length);
        if (length == 0) break;
    }
}

void send_all(int fd, const std::string& data) {
    for (std::size_t sent = 0; sent < data.size();) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and could end the test process. A send may also take only part of the data, hence the
        // loop.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the process may answer and close before it read everything
        sent += static_cast<std::size_t>(n);
    }
}

std::string read_all(int fd) {
    std::string data;
    char buffer[65536];
    // Ends on the peer's close (0) and on an error or timeout (-1) alike, keeping what had arrived
    // by then.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        data.append(buffer, static_cast<std::size_t>(n));
    return data;
}

// The STDOUT content of the answer's records, up to END_REQUEST.
std::string stdout_content(const std::string& records) {
    std::string output;
    // Needs a complete 8-byte header to go on. Content cut short is taken as far as it reaches,
    // because append stops at the end of the string.
    for (std::size_t at = 0; at + 8 <= records.size();) {
        const auto type = static_cast<unsigned char>(records[at + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(records[at + 4]) << 8) | static_cast<unsigned char>(records[at + 5]);
        const std::size_t padding = static_cast<unsigned char>(records[at + 6]);
        if (type == stdout_) output.append(records, at + 8, length);
        if (type == end_request) break;
        // Padding follows the content and has to be skipped too: 5 bytes of content with 3 of
        // padding put the next header 16 bytes on.
        at += 8 + length + padding;
    }
    return output;
}

// One request on a new socket; a process that hangs fails the test instead of blocking it.
std::string exchange(int fd, const sockaddr* address, socklen_t length, const std::string& where,
                     const std::map<std::string, std::string>& parameters, const std::string& body,
                     after_sending then) {
    // The 30 seconds limit each single receive, not the whole answer, and must be set before
    // reading starts.
    const timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, address, length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot connect to " + where);
    }
    send_all(fd, fastcgi_request_records(parameters, body));
    if (then == after_sending::closes) {
        ::close(fd);
        return "";
    }
    // Closes only the sending direction, so the answer can still be received on the same socket.
    if (then == after_sending::half_closes) ::shutdown(fd, SHUT_WR);
    const std::string records = read_all(fd);
    ::close(fd);
    return stdout_content(records);
}

HTTP_ANSWER parse_cgi_answer(const std::string& output) {
    HTTP_ANSWER answer;
    answer.status = 200;
    const std::size_t end = output.find("\r\n\r\n");
    // Without a blank line `end` is npos, so the whole output is taken as headers and the body is
    // empty.
    const std::string head = output.substr(0, end);
    answer.body = end == std::string::npos ? "" : output.substr(end + 4);
    for (std::size_t at = 0; at < head.size();) {
        std::size_t eol = head.find("\r\n", at);
        // The last header line has no line break left in `head`, so it runs to the end; `at` then
        // passes the size and the loop stops.
        if (eol == std::string::npos) eol = head.size();
        const std::string line = head.substr(at, eol - at);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            if (!value.empty() && value.front() == ' ') value.erase(0, 1);
            if (line.compare(0, colon, "Status") == 0) {
                // stoi stops at the first non-digit, so "404 Not Found" gives 404 while the status
                // line keeps the full text.
                answer.status = std::stoi(value);
                answer.status_line = value;
            } else {
                answer.headers.emplace_back(line.substr(0, colon), value);
            }
        }
        at = eol + 2;
    }
    return answer;
}
}  // namespace

std::string fastcgi_request_records(const std::map<std::string, std::string>& parameters,
                                    const std::string& body, bool keep) {
    std::string request;
    // Eight header bytes announce 8 bytes of content, which start with the responder role (0, 1)
    // and then the keep-connection flag.
    const char begin[16] = {1, begin_request, 0, 1, 0, 8, 0, 0, 0, 1, static_cast<char>(keep), 0, 0, 0, 0, 0};
    request.append(begin, sizeof begin);
    std::string pairs;
    for (const auto& [name, value] : parameters) {
        append_length(pairs, name.size());
        append_length(pairs, value.size());
        // No separator is needed, as the two lengths written before tell where name and value end.
        pairs += name + value;
    }
    append_stream(request, params, pairs);
    append_stream(request, stdin_, body);
    return request;
}

HTTP_ANSWER fastcgi_request(const std::filesystem::path& socket,
                            const std::map<std::string, std::string>& parameters, const std::string& body,
                            after_sending then) {
    // With after_sending::closes the output is empty, so the result is status 200 with no headers
    // or body, which says nothing about what the process did.
    return parse_cgi_answer(fastcgi_output(socket.string(), parameters, body, then));
}

std::string fastcgi_output(const std::string& socket_path,
                           const std::map<std::string, std::string>& parameters, const std::string& body,
                           after_sending then) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy leaves its last byte alone, so the path stays
    // null-terminated.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    return exchange(::socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<const sockaddr*>(&address),
                    sizeof address, socket_path, parameters, body, then);
}

}  // namespace ewf::test
