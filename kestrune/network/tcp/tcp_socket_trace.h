#pragma once
// Transport events, each with the connection's identifier; the trace is also the logger for
// unexpected errors. TcpSocketTrace writes each event as one information line.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "kestrune/network/tcp/guid.h"

namespace Kestrune::Foundation::Tcp::Connections::Client::Internal {

class ITcpSocketTrace {
public:
    virtual ~ITcpSocketTrace() = default;
    virtual void ConnectionRead(const Guid& id, std::size_t byteCount) = 0;
    virtual void ConnectionReadFin(const Guid& id) = 0;
    virtual void ConnectionWrite(const Guid& id, std::size_t byteCount) = 0;
    virtual void ConnectionWriteFin(const Guid& id, const std::string& reason) = 0;
    virtual void ConnectionReset(const Guid& id, const std::string& remoteEndPoint) = 0;
    virtual void ConnectionError(const Guid& id, std::exception_ptr error) = 0;
    virtual void ConnectionPause(const Guid& id) = 0;
    virtual void ConnectionResume(const Guid& id) = 0;
    virtual void LogError(const std::string& tag, const std::string& message) = 0;
};

enum class LogLevel { Information, Error };
using LogHandler = std::function<void(LogLevel level, const std::string& tag, const std::string& message)>;

class TcpSocketTrace final : public ITcpSocketTrace {
public:
    // Without `information`, event lines are neither formatted nor handed to `handler`.
    explicit TcpSocketTrace(LogHandler handler, bool information = true)
        : handler_(std::move(handler)), information_(information) {}
    // Writes errors to standard error and drops information lines.
    static LogHandler DefaultLogHandler();
    // The trace over the default handler; it formats no event lines.
    static std::shared_ptr<ITcpSocketTrace> Default();

    void ConnectionRead(const Guid& id, std::size_t byteCount) override;
    void ConnectionReadFin(const Guid& id) override;
    void ConnectionWrite(const Guid& id, std::size_t byteCount) override;
    void ConnectionWriteFin(const Guid& id, const std::string& reason) override;
    void ConnectionReset(const Guid& id, const std::string& remoteEndPoint) override;
    void ConnectionError(const Guid& id, std::exception_ptr error) override;
    void ConnectionPause(const Guid& id) override;
    void ConnectionResume(const Guid& id) override;
    void LogError(const std::string& tag, const std::string& message) override;

private:
    void Info(const std::string& line) { handler_(LogLevel::Information, "TcpSocketTrace", line); }
    LogHandler handler_;
    bool information_;
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client::Internal
