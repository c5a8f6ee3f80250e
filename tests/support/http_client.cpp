/*
 * Speaks just enough HTTP/1.1 over a loopback TCP socket to send one request and take the answer
 * apart. http_send connects, writes and hands back the open socket; http_answer reads it until the
 * peer closes, closes it and parses the bytes; http_request chains the two. The end of an answer
 * is known by the end of the stream, which is why requests ask for "Connection: close".
 */
#include "support/http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <stdexcept>

namespace ewf::test {

const std::string* HTTP_ANSWER::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        // HTTP header names ignore case; of repeated headers the first received is answered. The
        // pointer leads into headers, so it lasts while that vector is unchanged.
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return &value;
    }
    return nullptr;
}

std::vector<std::string> HTTP_ANSWER::header_names() const {
    std::vector<std::string> names;
    for (const auto& header : headers) names.push_back(header.first);
    return names;
}

namespace {

int connect_to(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    return fd;
}

HTTP_ANSWER parse_answer(const std::string& raw) {
    HTTP_ANSWER answer;
    std::size_t head_end = raw.find("\r\n\r\n");
    if (head_end == std::string::npos) throw std::runtime_error("no complete answer: " + raw);
    std::size_t line_end = raw.find("\r\n");
    answer.status_line = raw.substr(0, line_end);
    // The three characters after the first space: "HTTP/1.1 404 Not Found" gives 404.
    answer.status = std::stoi(answer.status_line.substr(answer.status_line.find(' ') + 1, 3));
    // The last header line ends at head_end itself, whose first CRLF closes it, so at becomes
    // head_end + 2 and the loop stops.
    for (std::size_t at = line_end + 2; at < head_end;) {
        std::size_t end = raw.find("\r\n", at);
        std::string line = raw.substr(at, end - at);
        std::size_t colon = line.find(':');
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        answer.headers.emplace_back(line.substr(0, colon), value);
        at = end + 2;
    }
    answer.body = raw.substr(head_end + 4);
    return answer;
}

}  // namespace

int http_send(int port, const std::string& method, const std::string& target, const std::string& body,
              const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
    // A POST or PUT states its length even when the body is empty, so the receiver knows that 0
    // bytes follow.
    if (!body.empty() || method == "POST" || method == "PUT") {
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    int fd = connect_to(port);
    // send may take just a part, so the rest goes out from where it stopped; MSG_NOSIGNAL makes a
    // closed peer an error return instead of a SIGPIPE.
    for (std::size_t sent = 0; sent < request.size();) {
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    return fd;
}

HTTP_ANSWER http_request(int port, const std::string& method, const std::string& target,
                         const std::string& body,
                         const std::vector<std::pair<std::string, std::string>>& headers) {
    return http_answer(http_send(port, method, target, body, headers));
}

HTTP_ANSWER http_answer(int fd) {
    std::string raw;
    char buffer[16384];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return parse_answer(raw);
}

}  // namespace ewf::test
