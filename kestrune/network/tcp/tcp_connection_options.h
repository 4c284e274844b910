#pragma once
#include <asio/ip/tcp.hpp>

namespace Kestrune::Foundation::Tcp::Connections::Client {

struct TcpConnectionOptions {
    asio::ip::tcp::endpoint EndPoint;
    bool NoDelay = true;  // send small writes without coalescing
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client
