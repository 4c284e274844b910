/*
 * Cuts an endpoint string into scheme, host and port by scanning it, and throws at the first part
 * a connect could not use. The scheme is checked first, then the authority is isolated, then host
 * and port are split and checked on their own. Nothing is looked up on the network here: the host
 * is only classed as an address literal or a name, which later decides whether it needs resolving.
 */
#include "kestrune/network/connect/endpoint_uri.h"

#include <algorithm>
#include <cctype>

#include <asio/ip/address.hpp>

namespace Kestrune::Network {
namespace {

constexpr const char* Param = "endpoint";

[[noreturn]] void Malformed(std::string_view endpoint, const char* why) {
    throw UriFormatError("Invalid URI: " + std::string(why) + ": \"" + std::string(endpoint) + "\"");
}

bool IsSchemeName(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Accepts dot-separated labels of 1 to 63 characters. An empty label fails at the next dot, so
// "a..b" is refused, while one trailing dot, as in "a.b.", passes.
bool IsDnsName(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.size() > 255) return false;
    std::size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
            if (++label > 63) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

EndpointUri EndpointUri::Parse(std::string_view endpoint) {
    if (endpoint.empty()) Malformed(endpoint, "the URI is empty");
    EndpointUri uri;
    auto sep = endpoint.find("://");
    if (sep == std::string_view::npos || sep == 0) throw ArgumentError("No scheme", Param);
    std::string_view scheme = endpoint.substr(0, sep);
    if (!IsSchemeName(scheme)) Malformed(endpoint, "the scheme is malformed");
    uri.scheme = std::string(scheme);
    std::string lower = uri.scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower != "tcp") throw ArgumentError("Unsupported scheme: " + uri.scheme, Param);

    std::string_view authority = endpoint.substr(sep + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) Malformed(endpoint, "the IPv6 address is not closed");
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') Malformed(endpoint, "the port is malformed");
            port = after.substr(1);
        }
        asio::error_code ec;
        auto address = asio::ip::make_address_v6(std::string(host), ec);
        if (ec) throw ArgumentError("Unknown host name", Param);
        (void)address;
        uri.hostKind = HostKind::IPv6;
    } else {
        auto colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        if (host.empty()) Malformed(endpoint, "the hostname could not be parsed");
        asio::error_code ec;
        asio::ip::make_address_v4(std::string(host), ec);
        if (!ec) uri.hostKind = HostKind::IPv4;
        else if (IsDnsName(host)) uri.hostKind = HostKind::Dns;
        else throw ArgumentError("Unknown host name", Param);
    }
    uri.host = std::string(host);

    if (!port.empty()) {
        unsigned long value = 0;
        // At most five digits reach stoul, so it cannot overflow; "99999" gets through here and
        // fails the range test below.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            Malformed(endpoint, "the port is malformed");
        value = std::stoul(std::string(port));
        if (value > 65535) Malformed(endpoint, "the port is out of range");
        uri.port = static_cast<std::uint16_t>(value);
    }
    return uri;
}

}  // namespace Kestrune::Network
