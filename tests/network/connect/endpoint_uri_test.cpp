/*
 * Tests how an endpoint text is split into host, host kind and port, and how addresses are ordered
 * by preferred family. Parse reports failure in two ways: ArgumentError for a missing or
 * unsupported scheme and for a bad host name, and UriFormatError where the text as a whole is
 * malformed.
 */
#include <gtest/gtest.h>

#include "kestrune/network/connect/address_order.h"
#include "kestrune/network/connect/endpoint_uri.h"

namespace Kestrune::Network::Tests {
namespace {

TEST(EndpointUriTest, ParsesHostKindAndPort) {
    struct Case {
        const char* endpoint;
        const char* host;
        HostKind kind;
        std::uint16_t port;
    };
    // The scheme is matched without regard to case, the brackets around an IPv6 address are not
    // part of the host, a trailing slash is ignored, and a missing port falls back to the default.
    const Case cases[] = {
        {"tcp://127.0.0.1:7000", "127.0.0.1", HostKind::IPv4, 7000},
        {"TCP://game.example:1", "game.example", HostKind::Dns, 1},
        {"tcp://[::1]:7000/", "::1", HostKind::IPv6, 7000},
        {"tcp://localhost", "localhost", HostKind::Dns, EndpointUri::DefaultPort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        auto uri = EndpointUri::Parse(c.endpoint);
        EXPECT_EQ(uri.host, c.host);
        EXPECT_EQ(uri.hostKind, c.kind);
        EXPECT_EQ(uri.port, c.port);
    }
}

TEST(EndpointUriTest, RejectsBadEndpoints) {
    struct Case {
        const char* endpoint;
        const char* message;  // ArgumentError text; nullptr for UriFormatError
    };
    // The message repeats the scheme as it was typed, so Http keeps its capital. Port 70000 is a
    // number, but above 65535, the largest possible port.
    const Case cases[] = {
        {"127.0.0.1:7000", "No scheme"},     {"://host:1", "No scheme"},
        {"udp://host:1", "Unsupported scheme: udp"}, {"Http://host:1", "Unsupported scheme: Http"},
        {"tcp://ho st:1", "Unknown host name"},      {"tcp://[zz]:1", "Unknown host name"},
        {"", nullptr},  {"tcp://:1", nullptr},  {"tcp://host:70000", nullptr}, {"tcp://host:x", nullptr},
        {"tcp://[::1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        if (c.message) {
            try {
                EndpointUri::Parse(c.endpoint);
                // Reached only if Parse returns. Without this line, an endpoint wrongly accepted
                // would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const ArgumentError& e) {
                EXPECT_STREQ(e.what(), c.message);
                EXPECT_EQ(e.ParamName(), "endpoint");
            }
        } else {
            EXPECT_THROW(EndpointUri::Parse(c.endpoint), UriFormatError);
        }
    }
}

TEST(AddressOrderTest, PreferredFamilyFirst) {
    const auto v4 = asio::ip::make_address("10.0.0.1");
    const auto v6 = asio::ip::make_address("::1");
    // The flag says whether IPv6 is preferred. A negative result puts the first address first, so
    // the same pair changes sign with the flag.
    EXPECT_EQ(AddressOrder::Compare(v4, v6, false), -1);
    EXPECT_EQ(AddressOrder::Compare(v4, v6, true), 1);
    EXPECT_EQ(AddressOrder::Compare(v4, v4, true), 0);
    // Starts in the order opposite to the first sort, and the second sort reverses it again, so
    // neither check can pass on a sort that does nothing.
    std::vector<asio::ip::address> list{v6, v4};
    AddressOrder::SortByIPv4Preferred(list);
    EXPECT_EQ(list.front(), v4);
    AddressOrder::SortByIPv6Preferred(list);
    EXPECT_EQ(list.front(), v6);
}

}  // namespace
}  // namespace Kestrune::Network::Tests
