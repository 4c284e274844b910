/*
 * Fills the first 13 bytes of the greeting block from its constant fields; the other 51 keep their
 * initial zeros.
 */
#include "kestrune/network/tidewire/tdw_greeting.h"

namespace Tidewire::Protocol {

void TdwGreeting::UpdateGreetBin() {
    greetbin[0] = Signature;
    auto id = static_cast<std::uint64_t>(Identifier);
    for (int i = 0; i < 8; ++i) greetbin[1 + i] = static_cast<std::uint8_t>(id >> (8 * i));
    greetbin[9] = Version_Major;
    greetbin[10] = Version_Minor;
    greetbin[11] = Security_mechanism;
    greetbin[12] = As_Server;
}

}  // namespace Tidewire::Protocol
