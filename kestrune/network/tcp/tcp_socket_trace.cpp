/*
 * Turns transport events into text lines for a log handler. The event methods test information_,
 * format, and go through Info to handler_; LogError calls handler_ directly, so errors are passed
 * on even when events are off. No lock guards the handler: the connection traces from its strand
 * and from flushing threads, so a handler must bear concurrent calls.
 */
#include "kestrune/network/tcp/tcp_socket_trace.h"

#include <iostream>

#include <fmt/format.h>

namespace Kestrune::Foundation::Tcp::Connections::Client::Internal {

LogHandler TcpSocketTrace::DefaultLogHandler() {
    return [](LogLevel level, const std::string& tag, const std::string& message) {
        // Information lines end here, which is why Default also turns their formatting off.
        if (level == LogLevel::Error) std::cerr << tag << ": " << message << '\n';
    };
}

std::shared_ptr<ITcpSocketTrace> TcpSocketTrace::Default() {
    return std::make_shared<TcpSocketTrace>(DefaultLogHandler(), false);
}

// The test comes before the format so that a quiet trace builds no identifier text or message on
// each read.
void TcpSocketTrace::ConnectionRead(const Guid& id, std::size_t byteCount) {
    if (information_) Info(fmt::format("Connection ID '{0}' received {1} bytes", id.ToString(), byteCount));
}
void TcpSocketTrace::ConnectionReadFin(const Guid& id) {
    if (information_) Info(fmt::format("Connection ID '{0}' received FIN.", id.ToString()));
}
void TcpSocketTrace::ConnectionWrite(const Guid& id, std::size_t byteCount) {
    if (information_) Info(fmt::format("Connection ID '{0}' sent {1} bytes.", id.ToString(), byteCount));
}
void TcpSocketTrace::ConnectionWriteFin(const Guid& id, const std::string& reason) {
    if (information_) Info(fmt::format("Connection ID '{0}' sent FIN because \"{1}\".", id.ToString(), reason));
}
void TcpSocketTrace::ConnectionReset(const Guid& id, const std::string& remoteEndPoint) {
    if (information_) Info(fmt::format("Connection ID '{0}' (endpoint '{1}') reset.", id.ToString(), remoteEndPoint));
}
// The line gives the identifier only; the exception itself is not written.
void TcpSocketTrace::ConnectionError(const Guid& id, std::exception_ptr) {
    if (information_) Info(fmt::format("Connection ID '{0}' error occurred.", id.ToString()));
}
void TcpSocketTrace::ConnectionPause(const Guid& id) {
    if (information_) Info(fmt::format("Connection ID '{0}' paused.", id.ToString()));
}
void TcpSocketTrace::ConnectionResume(const Guid& id) {
    if (information_) Info(fmt::format("Connection ID '{0}' resumed.", id.ToString()));
}
void TcpSocketTrace::LogError(const std::string& tag, const std::string& message) { handler_(LogLevel::Error, tag, message); }

}  // namespace Kestrune::Foundation::Tcp::Connections::Client::Internal
