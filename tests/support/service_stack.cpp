/*
 * Runs a service binary behind a real nginx in a new folder under /tmp. The constructor writes the
 * configuration, opens a Unix socket, forks the service with that socket on fd 0, then fills in
 * the nginx template with the same socket path and a free port, to which request sends its HTTP.
 * The destructor takes this down from the front: nginx, service, socket, folder. The service's
 * outputs go to files in the folder, read anew on each call, and exit_status_ records that the
 * process has already been reaped.
 */
#include "support/service_stack.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/test_configuration.hpp"

namespace ewf::test {

namespace {

// The FastCGI socket the service listens on, as spawn-fcgi makes it: a Unix socket in the work
// folder (no port to collide with other runs).
int listening_socket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // sun_path must also hold the closing zero, so a path as long as the array is refused; this
    // bounds how deep the work folder may lie.
    if (fd < 0 || text.size() >= sizeof address.sun_path)
        throw std::runtime_error("no Unix socket at " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    // Listening starts before the service is forked, so early connections queue in the backlog of
    // 64 until it accepts them.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on " + text);
    }
    return fd;
}

// A port below the kernel's ephemeral range that nothing listens on now, from a random start, so
// that concurrent test runs rarely try the same one (and retry when they do).
int low_free_port() {
    // The range is 20000 to 31999; Linux's default ephemeral range starts at 32768.
    constexpr int first = 20000;
    constexpr int span = 12000;
    // Seeded once per process, so a repeated call goes on in the sequence and starts from another
    // port.
    static std::mt19937 random(std::random_device{}());
    const int start = static_cast<int>(random() % span);
    for (int i = 0; i < span; ++i) {
        // Wraps round to try each port of the range once: with start 11999 the first is 31999 and
        // the second 20000.
        const int port = first + (start + i) % span;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        // Binding is the probe: it fails while another socket listens on the port, and closing the
        // socket gives the port up again for nginx.
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free) return port;
    }
    throw std::runtime_error("no free port below the ephemeral range");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, as that matches everywhere.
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
    // mkdtemp makes the folder with mode 0700; 0755 lets processes of other users, such as nginx
    // workers, reach the files and the socket in it.
    std::filesystem::permissions(work_dir_, std::filesystem::perms(0755));
    nginx_dir_ = work_dir_ / "nginx";
    fcgi_socket_ = work_dir_ / "fcgi.sock";
    std::filesystem::create_directories(work_dir_ / "www");
    // Has to be in place before the service starts. The path is fixed at compile time, so stacks
    // of one test binary share this file.
    write_file_atomically(EWF_SERVICE_CONFIGURATION_PATH, configuration_json);
    start_service();
    start_nginx();
}

SERVICE_STACK::~SERVICE_STACK() {
    // nginx goes first, so that no new requests reach the service while it shuts down.
    stop_nginx();
    // With exit_status_ set the process is already reaped and its id may belong to another one, so
    // it must be neither signalled nor waited for.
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
    listen_fd_ = listening_socket(fcgi_socket_);
    std::string out = (work_dir_ / "stdout.txt").string();
    std::string err = (work_dir_ / "stderr.txt").string();
    // The parent keeps its own copy of the listening socket until the destructor; the child's
    // original closes at exec and leaves it fd 0.
    service_pid_ = ::fork();
    if (service_pid_ == 0) {
        // As spawn-fcgi does: the listening socket on fd 0, outputs to files.
        ::dup2(listen_fd_, 0);  // without close-on-exec
        int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        // The folder changes before exec, so a relative binary_ would be looked up in the work
        // folder. Failure here or in exec ends the child with 127, which wait_for_exit then
        // reports.
        if (::chdir(work_dir_.c_str()) != 0) ::_exit(127);
        ::execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

void SERVICE_STACK::start_nginx() {
    std::filesystem::create_directories(nginx_dir_);
    const std::string text = read_text_file(EWF_SOURCE_DIR "/deploy/nginx.conf.template");
    // One service process: nginx keeps at most one connection to it.
    for (int attempt = 1;; ++attempt) {
        // The port is part of the configuration, so each attempt writes the file anew; the fifth
        // failure throws with nginx's error log.
        http_port_ = low_free_port();
        std::string conf = replaced(text, "@PREFIX@", nginx_dir_.string());
        conf = replaced(conf, "@HTTP_PORT@", std::to_string(http_port_));
        conf = replaced(conf, "@FCGI_SOCKET@", fcgi_socket_.string());
        conf = replaced(conf, "@FCGI_PROCESSES@", "1");
        std::ofstream(nginx_dir_ / "nginx.conf") << conf;
        std::string command = "/usr/sbin/nginx -p " + nginx_dir_.string() + " -c " +
                              (nginx_dir_ / "nginx.conf").string() + " -e " +
                              (nginx_dir_ / "error.log").string();
        // run waits for the command to end, so the template has to let nginx go into the
        // background.
        if (run(command) == 0) return;
        // Another run may have bound the port since it was probed.
        if (attempt == 5)
            throw std::runtime_error("nginx did not start: " + read_text_file(nginx_dir_ / "error.log"));
    }
}

void SERVICE_STACK::stop_nginx() {
    std::string pid_text = read_text_file(nginx_dir_ / "nginx.pid");
    // No pid file means that nginx never came up or has already stopped.
    if (pid_text.empty()) return;
    // A fast shutdown (a graceful one can wait on connections forever); nginx removes its pid
    // file once it has stopped, and a master that does not stop in time is killed.
    const pid_t pid = std::stoi(pid_text);
    const std::filesystem::path pid_file = nginx_dir_ / "nginx.pid";
    ::kill(pid, SIGTERM);
    // Waits up to 300 times 10 ms, about 3 seconds. nginx is no child of this process, so the pid
    // file is watched instead of using waitpid.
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
    // Once an exit status is stored, later calls answer it without waiting, as a process can be
    // reaped just once.
    while (!exit_status_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(service_pid_, &status, WNOHANG) == service_pid_) {
            // Follows the shell's convention: exit(3) gives 3, death by SIGKILL (9) gives 137.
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
