/*
 * Assembles the greeting in a pooled writer and copies it to the output from there.
 */
#include "kestrune/network/tidewire/tdw_protocol.h"

#include "kestrune/network/async/memory_buffer_writer.h"

namespace Tidewire::Protocol {

void TdwProtocol::WriteGreeting(Kestrune::Network::Async::IBufferWriter& output) const {
    auto writer = Internal::MemoryBufferWriter::Get();
    // Gives the writer back on scope exit, also when encoding or copying throws.
    struct Back {
        std::unique_ptr<Internal::MemoryBufferWriter>& w;
        ~Back() { Internal::MemoryBufferWriter::Return(std::move(w)); }
    } back{writer};
    greeting.Encode(*writer);
    writer->CopyTo(output);
}

}  // namespace Tidewire::Protocol
