/*
 * Implements the client's socket trace interface with empty overrides, so a connection can report
 * reads, writes, pauses, resets and errors at the cost of a virtual call.
 */
#pragma once
// The transport trace handed to every game-server connection: records nothing.
#include "kestrune/network/tcp/tcp_socket_trace.h"

namespace Kestrune::Network {

// Has no fields, so calls arriving from several threads share no state here.
class SocketTrace final : public Foundation::Tcp::Connections::Client::Internal::ITcpSocketTrace {
public:
    using Guid = Foundation::Guid;
    void ConnectionRead(const Guid&, std::size_t) override {}
    void ConnectionReadFin(const Guid&) override {}
    void ConnectionWrite(const Guid&, std::size_t) override {}
    void ConnectionWriteFin(const Guid&, const std::string&) override {}
    void ConnectionReset(const Guid&, const std::string&) override {}
    void ConnectionError(const Guid&, std::exception_ptr) override {}
    void ConnectionPause(const Guid&) override {}
    void ConnectionResume(const Guid&) override {}
    void LogError(const std::string&, const std::string&) override {}
};

}  // namespace Kestrune::Network
