/*
 * Hands out fresh command records made from constant prototypes in one shared instance, created on
 * first use.
 */
#include "kestrune/network/tidewire/command_factory.h"

namespace Tidewire::Protocol {

const CommandFactory& CommandFactory::Instance() {
    static const CommandFactory instance;
    return instance;
}

TdwCommand CommandFactory::Get(std::uint8_t code) {
    const auto& prototype = [&]() -> const TdwCommand& {
        const auto& f = Instance();
        switch (code) {
            case 0: return f.noneCmd;
            case 1: return f.readyCmd;
            case 2: return f.pingCmd;
            case 3: return f.pongCmd;
            default: return f.errorCmd;
        }
    }();
    // Built field by field because TdwCommand can be moved but not copied, and the prototypes are
    // const.
    TdwCommand copy(prototype.header, prototype.code);
    copy.sequential = prototype.sequential;
    return copy;
}

}  // namespace Tidewire::Protocol
