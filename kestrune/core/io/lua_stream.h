#pragma once
// The stream holders that script readers and writers accept.
#include <memory>

#include "kestrune/core/io/stream.h"

namespace Kestrune::IO {

class ILuaStream {
public:
    virtual ~ILuaStream() = default;
    // The underlying seekable stream; throws when the holder has none.
    virtual std::shared_ptr<Stream> GetStream() = 0;
};

}  // namespace Kestrune::IO
