/*
 * Answers GET requests from registered bodies or a folder, and bends the answer where a fault is
 * set for the path. The constructor installs one handler for every path, binds the port and starts
 * the listening thread; pool threads then run the handler. A request is recorded, takes its fault,
 * then passes the redirect, forced status, body lookup and range steps before a content provider
 * streams the bytes. Setters, getters and handler meet in one mutex-guarded Shared object, so
 * answers can be changed while the server runs.
 */
#include "tests/support/http_server/http_test_server.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <httplib.h>

#if defined(__SANITIZE_THREAD__)
// The server library is a prebuilt, uninstrumented module: its function-local statics are
// read behind an inline guard check that ThreadSanitizer cannot see, so the string compares it
// makes on them from another request thread look like races. Accesses the library makes
// through intercepted calls are ignored; the handlers below stay instrumented.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
#endif

namespace Kestrune::Tests {

// The server object, the handler and the release callback each hold this through a shared_ptr. The
// methods lock the mutex themselves and it is not recursive, so a caller must not hold it when
// calling them.
struct HttpTestServer::Shared {
    mutable std::mutex mutex;
    std::filesystem::path root;
    std::map<std::string, std::string> bodies;
    std::map<std::string, FaultSpec> faults;
    std::map<std::string, std::string> redirects;
    // Append-only: a running handler finds its own entry again by index, so entries must not be
    // removed or reordered.
    std::vector<RecordedRequest> requests;
    int active = 0;
    int maxActive = 0;

    // Each Begin needs exactly one End. The early returns in the handler call End directly; a
    // streamed answer calls it from the provider's release callback.
    void Begin() {
        std::lock_guard lock(mutex);
        maxActive = std::max(maxActive, ++active);
    }
    void End() {
        std::lock_guard lock(mutex);
        --active;
    }
    // The fault for this request, consuming one of its counted uses.
    FaultSpec TakeFault(const std::string& path) {
        std::lock_guard lock(mutex);
        auto it = faults.find(path);
        // A spent entry stays in the map with 0 and yields the default, no fault. With times = 2
        // the first request leaves 1, the second leaves 0 and the third is answered normally; a
        // negative count is not decremented and so never runs out.
        if (it == faults.end() || it->second.times == 0) return {};
        if (it->second.times > 0) --it->second.times;
        return it->second;
    }
    std::optional<std::string> Redirect(const std::string& path) {
        std::lock_guard lock(mutex);
        if (auto it = redirects.find(path); it != redirects.end()) return it->second;
        return std::nullopt;
    }
    std::optional<std::string> Body(const std::string& path) {
        std::lock_guard lock(mutex);
        // A registered body wins over a file of the same path and needs no root folder.
        if (auto it = bodies.find(path); it != bodies.end()) return it->second;
        // Two dots in a row refuse the file lookup wherever they stand, even inside a file name.
        if (root.empty() || path.find("..") != std::string::npos) return std::nullopt;
        // The leading slash is dropped because joining a path with an absolute one would discard
        // the root.
        std::ifstream file(root / path.substr(1), std::ios::binary);
        if (!file) return std::nullopt;
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }
};

namespace {

// "bytes=first-" or "bytes=first-last": {first, last or -1}.
std::optional<std::pair<long long, long long>> ParseRange(const std::string& header) {
    if (!header.starts_with("bytes=")) return std::nullopt;
    const std::string spec = header.substr(6);
    const auto dash = spec.find('-');
    // A suffix range such as "bytes=-500" counts as no range, so the caller sends the whole body
    // with 200.
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    // stoll throws when there are no digits or the number overflows; both count as no range. It
    // stops at the first non-digit, so "bytes=0-4,10-12" yields {0, 4}.
    try {
        const long long first = std::stoll(spec.substr(0, dash));
        const long long last = dash + 1 < spec.size() ? std::stoll(spec.substr(dash + 1)) : -1;
        return std::make_pair(first, last);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

HttpTestServer::HttpTestServer(std::optional<TlsFiles> tls) : shared_(std::make_shared<Shared>()) {
    if (tls) {
        server_ = std::make_unique<httplib::SSLServer>(tls->certFile.c_str(), tls->keyFile.c_str());
        tls_ = true;
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // A certificate or key that cannot be loaded shows up here, not in the SSLServer constructor.
    if (!server_->is_valid()) throw std::runtime_error("HttpTestServer: invalid server setup");
    // A delayed or trickled answer blocks its worker while it sleeps, so the pool size limits how
    // many requests can overlap. The library takes ownership of the pool.
    server_->new_task_queue = [] { return new httplib::ThreadPool(48); };
    server_->set_keep_alive_timeout(1);
    auto shared = shared_;
    server_->Get(".*", [shared](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest record{req.path, req.get_header_value("Range"), req.version, 0,
                               std::chrono::steady_clock::now()};
        const_cast<httplib::Request&>(req).ranges.clear();  // ranges are answered here, not by the library
        shared->Begin();
        std::size_t index = 0;
        {
            // Recorded before any fault plays, with status 0. The index is kept instead of a
            // reference because another request's push_back may move the entries.
            std::lock_guard lock(shared->mutex);
            index = shared->requests.size();
            shared->requests.push_back(record);
        }
        const FaultSpec fault = shared->TakeFault(req.path);
        auto finish = [&](int status) {
            std::lock_guard lock(shared->mutex);
            shared->requests[index].status = status;
        };
        // Sleeps without the mutex, so other requests go on. A delayed request is then answered as
        // usual.
        if (fault.mode == HttpFault::Delay) std::this_thread::sleep_for(fault.delay);
        // A redirect takes precedence over a status fault, although the fault's counted use is
        // already spent.
        if (const auto location = shared->Redirect(req.path)) {
            res.set_redirect(*location, 302);
            finish(302);
            shared->End();
            return;
        }
        const int faultStatus = fault.mode == HttpFault::Status408   ? 408
                                : fault.mode == HttpFault::Status404 ? 404
                                : fault.mode == HttpFault::Status500 ? 500
                                : fault.mode == HttpFault::Status416 ? 416
                                                                     : 0;
        // A forced status skips the lookup, so it also applies to paths that have a body.
        std::optional<std::string> body = faultStatus ? std::nullopt : shared->Body(req.path);
        if (!body) {
            res.status = faultStatus ? faultStatus : 404;
            res.set_content("error", "text/plain");
            finish(res.status);
            shared->End();
            return;
        }
        std::string content = std::move(*body);
        const auto range = ParseRange(record.range);
        res.status = 200;
        if (range && fault.mode != HttpFault::IgnoreRange) {
            const long long size = static_cast<long long>(content.size());
            // An open or too long end is clamped to the last byte: for 10 bytes, "bytes=4-" and
            // "bytes=4-99" both send 6 bytes as "bytes 4-9/10".
            const long long last = range->second < 0 ? size - 1 : std::min(range->second, size - 1);
            // Covers a start at or past the end and a reversed range such as 7-3. An empty body
            // fails for every range.
            if (range->first >= size || range->first > last) {
                res.status = 416;
                res.set_header("Content-Range", fmt::format("bytes */{}", size));
                res.set_content("", "text/plain");
                finish(416);
                shared->End();
                return;
            }
            res.status = 206;
            res.set_header("Content-Range", fmt::format("bytes {}-{}/{}", range->first, last, size));
            content = content.substr(static_cast<std::size_t>(range->first),
                                     static_cast<std::size_t>(last - range->first + 1));
        }
        // The status is recorded before the body is streamed, so an answer cut off midway still
        // shows 200 or 206.
        finish(res.status);
        // The provider runs after the handler has returned, so it must share ownership of the
        // bytes.
        auto data = std::make_shared<std::string>(std::move(content));
        const std::size_t declared =
            data->size() + (fault.mode == HttpFault::WrongContentLength ? 100 : 0);
        res.set_content_provider(
            declared, "application/octet-stream",
            [data, fault](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::size_t available = offset < data->size() ? data->size() - offset : 0;
                if (fault.mode == HttpFault::CloseMidBody) {
                    // Half of what this answer would send, so half of the slice for a ranged
                    // request. With 1000 bytes the call at offset 500 returns false, which makes
                    // the library drop the connection.
                    const std::size_t half = data->size() / 2;
                    if (offset >= half) return false;
                    available = std::min(available, half - offset);
                }
                if (available == 0) return false;  // declared more than there is: close
                std::size_t n = std::min(available, length);
                if (fault.mode == HttpFault::SlowTrickle) {
                    std::this_thread::sleep_for(fault.delay);
                    // The library calls again with a higher offset until the declared length is
                    // reached, so each call may send a small piece.
                    n = std::min(n, fault.chunk);
                }
                return sink.write(data->data() + offset, n);
            },
            [shared](bool) { shared->End(); });
    });
    // Binding happens before the thread starts, so the port is known to Url when the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("HttpTestServer: cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to 30 seconds for the listening thread to report that it runs.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !server_->is_running() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

HttpTestServer::~HttpTestServer() {
    // stop() makes listen_after_bind return; the join depends on it.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void HttpTestServer::ServeFolder(const std::filesystem::path& root) {
    std::lock_guard lock(shared_->mutex);
    shared_->root = root;
}

void HttpTestServer::SetBody(const std::string& path, std::string body) {
    std::lock_guard lock(shared_->mutex);
    shared_->bodies[path] = std::move(body);
}

// Replaces an earlier fault together with its remaining count; a default FaultSpec turns the fault
// off.
void HttpTestServer::SetFault(const std::string& path, FaultSpec fault) {
    std::lock_guard lock(shared_->mutex);
    shared_->faults[path] = fault;
}

void HttpTestServer::SetRedirect(const std::string& path, std::string location) {
    std::lock_guard lock(shared_->mutex);
    shared_->redirects[path] = std::move(location);
}

std::string HttpTestServer::Url(const std::string& path) const {
    return fmt::format("{}://127.0.0.1:{}{}", tls_ ? "https" : "http", port_, path);
}

// Returns a copy, because handler threads may append while the caller reads.
std::vector<RecordedRequest> HttpTestServer::Requests() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->requests;
}

std::vector<RecordedRequest> HttpTestServer::RequestsFor(const std::string& path) const {
    std::vector<RecordedRequest> result;
    for (auto& request : Requests())
        if (request.path == path) result.push_back(request);
    return result;
}

// A request counts until its body has been streamed, not just until the handler returns.
int HttpTestServer::MaxConcurrent() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->maxActive;
}

}  // namespace Kestrune::Tests
