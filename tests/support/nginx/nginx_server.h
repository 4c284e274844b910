#pragma once
// Runs /usr/sbin/nginx on a free loopback port with a generated configuration serving a folder.
// Its access log records each request's end time and duration so tests can compute concurrency.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <sys/types.h>

namespace Kestrune::Tests {

struct NginxRequest {
    double start = 0;  // seconds, millisecond resolution
    double end = 0;
    int status = 0;
    std::string uri;
    std::string range;  // "-" when absent
};

class NginxServer {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static bool Available();
    // Null when nginx is missing; throws std::runtime_error when it does not start.
    static std::unique_ptr<NginxServer> Start(const std::filesystem::path& root);
    // Stops nginx (SIGQUIT, then SIGKILL after 5 s) and removes its work folder.
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    int Port() const noexcept { return port_; }
    std::string Url(const std::string& path) const;
    std::vector<NginxRequest> Requests() const;
    // Most requests in progress at the same time, from the access log.
    int MaxConcurrency() const;

private:
    NginxServer() = default;
    std::filesystem::path work_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Most overlapping [start, end) intervals, each at least a millisecond long.
int MaxOverlap(const std::vector<NginxRequest>& requests);

}  // namespace Kestrune::Tests
