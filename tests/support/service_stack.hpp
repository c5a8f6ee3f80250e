#pragma once
// The real service binary, started as the web server would start it (listening socket on
// fd 0, its own working directory), behind a real nginx with the deployed configuration (kept
// FastCGI connections, at most one: one service process) on a free port below the ephemeral range.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/http_client.hpp"

namespace ewf::test {

class SERVICE_STACK {
  public:
    // Writes `configuration_json` where the service reads it, then starts the service and nginx.
    explicit SERVICE_STACK(const std::string& configuration_json, std::string binary = EWF_SERVICE_BINARY);
    ~SERVICE_STACK();
    SERVICE_STACK(const SERVICE_STACK&) = delete;
    SERVICE_STACK& operator=(const SERVICE_STACK&) = delete;

    const std::filesystem::path& work_dir() const { return work_dir_; }
    int http_port() const { return http_port_; }
    // The Unix socket the service listens on, for requests that bypass the web server.
    const std::filesystem::path& fcgi_socket() const { return fcgi_socket_; }

    HTTP_ANSWER request(const std::string& method, const std::string& target, const std::string& body = "",
                        const std::vector<std::pair<std::string, std::string>>& headers = {}) const;

    std::string standard_output() const;
    std::string standard_error() const;
    std::string system_log() const;

    // The service's exit status once it has ended by itself, within `seconds`.
    std::optional<int> wait_for_exit(double seconds);
    bool is_running();

  private:
    void start_service();
    void start_nginx();
    void stop_nginx();

    std::string binary_;
    std::filesystem::path work_dir_;
    std::filesystem::path nginx_dir_;
    std::filesystem::path fcgi_socket_;
    int listen_fd_ = -1;
    int http_port_ = 0;
    pid_t service_pid_ = -1;
    std::optional<int> exit_status_;
};

// Reads a whole file; "" when it does not exist.
std::string read_text_file(const std::filesystem::path& path);

}  // namespace ewf::test
