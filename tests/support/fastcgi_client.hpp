#pragma once
// One request sent straight to a FastCGI process, with the parameters a web server would send
// (or would not), read to the end of its answer.
#include <filesystem>
#include <map>
#include <string>

#include "support/http_client.hpp"

namespace ewf::test {

// What the client does once its request is sent: waits for the answer; shuts down its writing side
// and then reads the answer (a client may); or closes the connection at once (the answer is "").
enum class after_sending { waits, half_closes, closes };

// `socket`: the Unix socket the process listens on. `parameters` are the request's CGI variables
// (REQUEST_METHOD, PATH_INFO, ...). The answer's status comes from its "Status" header (200 without one).
HTTP_ANSWER fastcgi_request(const std::filesystem::path& socket,
                            const std::map<std::string, std::string>& parameters,
                            const std::string& body = "", after_sending then = after_sending::waits);

// What the process writes as its answer (status and header lines, blank line, body), as sent, from
// its Unix socket. A process that answers before it has read the whole body (a refused one) is not
// an error: sending stops and the answer is read.
std::string fastcgi_output(const std::string& socket_path,
                           const std::map<std::string, std::string>& parameters, const std::string& body = "",
                           after_sending then = after_sending::waits);

// The records of one request (request id 1) as a web server sends them; `keep`: the process is
// asked to keep the connection open after its answer.
std::string fastcgi_request_records(const std::map<std::string, std::string>& parameters,
                                    const std::string& body = "", bool keep = false);

}  // namespace ewf::test
