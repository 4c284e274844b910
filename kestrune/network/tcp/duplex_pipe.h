#pragma once
// A pair of pipe ends: read the peer's bytes from Input, write ours to Output.
#include <utility>

#include "kestrune/network/async/pipe.h"

namespace Kestrune::Foundation::Tcp::Connections::Client {

struct DuplexPipe {
    Network::Async::PipeReader Input;
    Network::Async::PipeWriter Output;

    // Pipe A (first options) and pipe B (second options); first = (A's reader, B's writer),
    // second = (B's reader, A's writer).
    static std::pair<DuplexPipe, DuplexPipe> CreateConnectionPipePair(const Network::Async::PipeOptions& first,
                                                                      const Network::Async::PipeOptions& second) {
        auto a = Network::Async::Pipe::Create(first);
        auto b = Network::Async::Pipe::Create(second);
        return {DuplexPipe{Network::Async::PipeReader(a), Network::Async::PipeWriter(b)},
                DuplexPipe{Network::Async::PipeReader(b), Network::Async::PipeWriter(a)}};
    }
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client
