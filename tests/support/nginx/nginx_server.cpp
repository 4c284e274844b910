/*
 * Runs nginx as a direct child process on a loopback port and turns its access log into request
 * intervals. Start writes a configuration into a work folder of its own, forks, and polls with
 * Accepts until the port answers. Requests and MaxConcurrency read the log in that folder, which
 * the destructor removes after stopping the child, so they must be called while the server object
 * lives. The log format written by Start and the parsing in Requests have to change together.
 */
#include "tests/support/nginx/nginx_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Kestrune::Tests {
namespace fs = std::filesystem;
namespace {

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// only known to be free at that moment: another process can take it before nginx binds, which is
// why Start tries again with a new one. Returns 0 when bind or getsockname fails.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A completed connect is the sign that nginx is listening. Nothing is sent, so the probe makes no
// HTTP request.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool NginxServer::Available() { return ::access(kBinary, X_OK) == 0; }

std::unique_ptr<NginxServer> NginxServer::Start(const fs::path& root) {
    if (!Available()) return nullptr;
    static int counter = 0;
    std::unique_ptr<NginxServer> server(new NginxServer());
    // The process id and the counter keep servers apart, such as kes_nginx_4711_0 and then
    // kes_nginx_4711_1. The removal below clears what an earlier process with the same id left
    // behind.
    server->work_ = fs::temp_directory_path() / fmt::format("kes_nginx_{}_{}", ::getpid(), counter++);
    fs::remove_all(server->work_);
    fs::create_directories(server->work_ / "tmp");
    for (int attempt = 0; attempt < 3; ++attempt) {
        server->port_ = FreePort();
        const fs::path w = server->work_;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the fork. "daemon off" and "master_process off" keep nginx a single
        // direct child, so pid_ is the process that serves and waitpid can watch it. The root is
        // made absolute because nginx would resolve a relative one against its prefix.
        std::ofstream(w / "nginx.conf") << fmt::format(
            "daemon off;\nmaster_process off;\nworker_processes 1;\npid {0}/nginx.pid;\n"
            "error_log {0}/error.log warn;\nevents {{ worker_connections 1024; }}\n"
            "http {{\n  default_type application/octet-stream;\n  sendfile on;\n"
            "  client_body_temp_path {0}/tmp; proxy_temp_path {0}/tmp; fastcgi_temp_path {0}/tmp;\n"
            "  uwsgi_temp_path {0}/tmp; scgi_temp_path {0}/tmp;\n"
            "  log_format timing '$msec $request_time $status \"$uri\" \"$http_range\"';\n"
            "  access_log {0}/access.log timing;\n"
            "  server {{ listen 127.0.0.1:{1}; root {2}; keepalive_requests 100000; }}\n}}\n",
            w.string(), server->port_, fs::absolute(root).string());
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child reaches _exit only when execl fails. _exit skips exit handlers and stream
            // flushing, which belong to the parent.
            const std::string prefix = w.string() + "/";
            const std::string conf = (w / "nginx.conf").string();
            ::execl(kBinary, kBinary, "-p", prefix.c_str(), "-c", conf.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0) throw std::runtime_error("NginxServer: fork failed");
        server->pid_ = pid;
        // Up to 250 rounds of 20 ms, about 5 s. A child that has already exited, for example
        // because its port was taken, ends the wait at once and leads to the next attempt.
        for (int i = 0; i < 250; ++i) {
            if (Accepts(server->port_)) return server;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Throwing below also destroys the server object, and -1 keeps its destructor from
        // signalling a process that was already reaped.
        server->pid_ = -1;
    }
    throw std::runtime_error("NginxServer: nginx did not start; see " + (server->work_ / "error.log").string());
}

NginxServer::~NginxServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGQUIT);
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                // Marks the child as reaped, so the SIGKILL below is skipped.
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code error;
    fs::remove_all(work_, error);
}

std::string NginxServer::Url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

std::vector<NginxRequest> NginxServer::Requests() const {
    std::vector<NginxRequest> requests;
    std::ifstream log(work_ / "access.log");
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        NginxRequest request;
        double duration = 0;
        if (!(fields >> request.end >> duration >> request.status)) continue;
        request.start = request.end - duration;
        std::string rest;
        std::getline(fields, rest);
        // The quotes enclose the URI and then the range. nginx writes a quote inside a value as
        // \x22, so these are the format's own.
        const auto q1 = rest.find('"');
        const auto q2 = rest.find('"', q1 + 1);
        const auto q3 = rest.find('"', q2 + 1);
        const auto q4 = rest.find('"', q3 + 1);
        if (q4 == std::string::npos) continue;
        request.uri = rest.substr(q1 + 1, q2 - q1 - 1);
        request.range = rest.substr(q3 + 1, q4 - q3 - 1);
        requests.push_back(std::move(request));
    }
    return requests;
}

int NginxServer::MaxConcurrency() const { return MaxOverlap(Requests()); }

// Sweeps over the starts and ends in time order and keeps the highest running count. For [0,2),
// [1,3) and [2,4) the count goes 1, 2, 1, 2, 1, 0, so the result is 2: the first and third only
// touch. An empty list gives 0.
int MaxOverlap(const std::vector<NginxRequest>& requests) {
    std::vector<std::pair<double, int>> events;
    for (const auto& request : requests) {
        // The log has millisecond resolution: a request shorter than that lasts one millisecond.
        events.emplace_back(request.start, +1);
        events.emplace_back(std::max(request.end, request.start + 0.001), -1);
    }
    std::sort(events.begin(), events.end());  // at equal times the end (-1) comes first
    int current = 0;
    int best = 0;
    for (const auto& [time, delta] : events) best = std::max(best, current += delta);
    return best;
}

}  // namespace Kestrune::Tests
