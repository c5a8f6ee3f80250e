#include "support/service_stack.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/test_configuration.hpp"

namespace ewf::test {

namespace {

int listening_socket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

int free_port() {
    int port = 0;
    ::close(listening_socket(port));
    return port;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

int run(const std::string& command) {
    return std::system(command.c_str());
}

}  // namespace

std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

SERVICE_STACK::SERVICE_STACK(const std::string& configuration_json, std::string binary)
    : binary_(std::move(binary)) {
    char pattern[] = "/tmp/ewf-e2e.XXXXXX";
    work_dir_ = ::mkdtemp(pattern);
    std::filesystem::permissions(work_dir_, std::filesystem::perms(0755));
    nginx_dir_ = work_dir_ / "nginx";
    std::filesystem::create_directories(work_dir_ / "www");
    write_file_atomically(EWF_SERVICE_CONFIGURATION_PATH, configuration_json);
    start_service();
    start_nginx();
}

SERVICE_STACK::~SERVICE_STACK() {
    stop_nginx();
    if (service_pid_ > 0 && !exit_status_) {
        ::kill(service_pid_, SIGTERM);
        int status = 0;
        ::waitpid(service_pid_, &status, 0);
    }
    if (listen_fd_ >= 0) ::close(listen_fd_);
    std::error_code ignored;
    std::filesystem::remove_all(work_dir_, ignored);
}

void SERVICE_STACK::start_service() {
    listen_fd_ = listening_socket(fcgi_port_);
    std::string out = (work_dir_ / "stdout.txt").string();
    std::string err = (work_dir_ / "stderr.txt").string();
    service_pid_ = ::fork();
    if (service_pid_ == 0) {
        // As spawn-fcgi does: the listening socket on fd 0, outputs to files.
        ::dup2(listen_fd_, 0);
        int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        if (::chdir(work_dir_.c_str()) != 0) ::_exit(127);
        ::execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

void SERVICE_STACK::start_nginx() {
    http_port_ = free_port();
    std::filesystem::create_directories(nginx_dir_);
    std::string conf = read_text_file(EWF_SOURCE_DIR "/deploy/nginx.conf.template");
    conf = replaced(conf, "@PREFIX@", nginx_dir_.string());
    conf = replaced(conf, "@HTTP_PORT@", std::to_string(http_port_));
    conf = replaced(conf, "@FCGI_PORT@", std::to_string(fcgi_port_));
    std::ofstream(nginx_dir_ / "nginx.conf") << conf;
    std::string command = "/usr/sbin/nginx -p " + nginx_dir_.string() + " -c " +
                          (nginx_dir_ / "nginx.conf").string() + " -e " + (nginx_dir_ / "error.log").string();
    if (run(command) != 0)
        throw std::runtime_error("nginx did not start: " + read_text_file(nginx_dir_ / "error.log"));
}

void SERVICE_STACK::stop_nginx() {
    std::string pid_text = read_text_file(nginx_dir_ / "nginx.pid");
    if (pid_text.empty()) return;
    // A fast shutdown (a graceful one can wait on connections forever); nginx removes its pid
    // file once it has stopped, and a master that does not stop in time is killed.
    const pid_t pid = std::stoi(pid_text);
    const std::filesystem::path pid_file = nginx_dir_ / "nginx.pid";
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300 && std::filesystem::exists(pid_file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (std::filesystem::exists(pid_file)) ::kill(pid, SIGKILL);
}

HTTP_ANSWER SERVICE_STACK::request(const std::string& method, const std::string& target,
                                   const std::string& body,
                                   const std::vector<std::pair<std::string, std::string>>& headers) const {
    return http_request(http_port_, method, target, body, headers);
}

std::string SERVICE_STACK::standard_output() const {
    return read_text_file(work_dir_ / "stdout.txt");
}
std::string SERVICE_STACK::standard_error() const {
    return read_text_file(work_dir_ / "stderr.txt");
}
std::string SERVICE_STACK::system_log() const {
    return read_text_file(work_dir_ / "system.log");
}

std::optional<int> SERVICE_STACK::wait_for_exit(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!exit_status_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(service_pid_, &status, WNOHANG) == service_pid_) {
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_status_;
}

bool SERVICE_STACK::is_running() {
    return !wait_for_exit(0).has_value();
}

}  // namespace ewf::test
