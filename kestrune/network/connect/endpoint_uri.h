#pragma once
// The game-server endpoint string "tcp://host[:port]" parsed and checked for a connect.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kestrune::Network {

// A bad argument; `ParamName()` names it.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

// A string that is no URI.
class UriFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class HostKind { Dns, IPv4, IPv6 };

struct EndpointUri {
    static constexpr std::uint16_t DefaultPort = 61770;

    std::string scheme;  // as written
    std::string host;    // IPv6 literals without brackets
    HostKind hostKind = HostKind::Dns;
    std::uint16_t port = DefaultPort;

    // Throws UriFormatError for a malformed string, ArgumentError (argument "endpoint") for
    // "No scheme", "Unsupported scheme: <scheme>" and "Unknown host name".
    static EndpointUri Parse(std::string_view endpoint);
};

}  // namespace Kestrune::Network
