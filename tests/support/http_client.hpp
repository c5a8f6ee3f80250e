#pragma once
#include <map>
#include <string>
#include <vector>

namespace ewf::test {

struct HTTP_ANSWER {
    int status = 0;
    std::string status_line;
    // Header lines in the order received, and a case-insensitive look-up.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    const std::string* header(const std::string& name) const;
    std::vector<std::string> header_names() const;
};

// One HTTP/1.1 request sent on a new connection ("Connection: close"); answers the connection's
// socket, unread, for the caller to close.
int http_send(int port, const std::string& method, const std::string& target, const std::string& body = "",
              const std::vector<std::pair<std::string, std::string>>& headers = {});

// The answer on a connection that http_send made, read to the end; the connection is closed.
HTTP_ANSWER http_answer(int fd);

// One HTTP/1.1 request on a new connection ("Connection: close"), read to the end.
HTTP_ANSWER http_request(int port, const std::string& method, const std::string& target,
                         const std::string& body = "",
                         const std::vector<std::pair<std::string, std::string>>& headers = {});

}  // namespace ewf::test
