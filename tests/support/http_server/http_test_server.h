#pragma once
// An in-process HTTP or HTTPS server on a free loopback port, on its own threads. Serves a folder
// and registered bodies with byte ranges, plays fault modes per path and records every request.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace Kestrune::Tests {

enum class HttpFault {
    None,
    Delay,               // waits `delay` before answering
    Status408,
    Status404,
    Status500,
    Status416,
    IgnoreRange,         // answers 200 with the whole body to a ranged request
    CloseMidBody,        // sends half the body, then closes the connection
    WrongContentLength,  // declares 100 bytes more than it sends, then closes
    SlowTrickle,         // sends `chunk` bytes every `delay`
};

struct FaultSpec {
    HttpFault mode = HttpFault::None;
    int times = -1;  // requests that get the fault; -1: every request
    std::chrono::milliseconds delay{0};
    std::size_t chunk = 1024;
};

struct RecordedRequest {
    std::string path;
    std::string range;  // the Range header, empty when absent
    std::string httpVersion;
    int status = 0;  // 0 while the answer is being prepared
    std::chrono::steady_clock::time_point start;
};

struct TlsFiles {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

class HttpTestServer {
public:
    // Plain HTTP without `tls`; starts listening before it returns. Throws std::runtime_error.
    explicit HttpTestServer(std::optional<TlsFiles> tls = std::nullopt);
    // Stops listening and joins.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void ServeFolder(const std::filesystem::path& root);
    // `path` begins with "/".
    void SetBody(const std::string& path, std::string body);
    void SetFault(const std::string& path, FaultSpec fault);
    // Answers `path` with "302 Found" to `location`.
    void SetRedirect(const std::string& path, std::string location);

    int Port() const noexcept { return port_; }
    std::string Url(const std::string& path) const;

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsFor(const std::string& path) const;
    // Most requests handled at the same time so far.
    int MaxConcurrent() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace Kestrune::Tests
