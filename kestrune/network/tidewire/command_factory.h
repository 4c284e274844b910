#pragma once
// The command prototypes: header CommandOne, sequential 0, no payload.
#include <cstdint>

#include "kestrune/network/tidewire/tdw_records.h"

namespace Tidewire::Protocol {

class CommandFactory {
public:
    static const CommandFactory& Instance();

    // A fresh copy of the prototype of `code`; codes above 3 give the Error prototype (255).
    static TdwCommand Get(std::uint8_t code);
    static TdwCommand Get(CommandCode code) { return Get(static_cast<std::uint8_t>(code)); }

    const TdwCommand noneCmd{EFrameType::CommandOne, 0};
    const TdwCommand readyCmd{EFrameType::CommandOne, 1};
    const TdwCommand pingCmd{EFrameType::CommandOne, 2};
    const TdwCommand pongCmd{EFrameType::CommandOne, 3};
    const TdwCommand errorCmd{EFrameType::CommandOne, 255};
};

}  // namespace Tidewire::Protocol
