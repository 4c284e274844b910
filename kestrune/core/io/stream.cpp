/*
 * Supplies the stream logic that does not depend on where bytes are stored, built on the virtual
 * Read, Length and Position.
 */
#include "kestrune/core/io/stream.h"

#include <limits>

namespace Kestrune::IO {

int64_t Stream::Remaining() const {
    const int64_t left = Length() - Position();
    return left > 0 ? left : 0;
}

size_t Stream::ReadFully(uint8_t* dst, size_t count) {
    size_t got = 0;
    while (got < count) {
        const size_t n = Read(dst + got, count - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

int64_t SeekTarget(int64_t offset, SeekOrigin origin, int64_t position, int64_t length) {
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position : length;
    int64_t target = 0;
    // The checked add catches signed overflow, which would be undefined behaviour. From End with
    // length 100, offset -10 gives 90, while -101 gives -1 and throws below.
    if (__builtin_add_overflow(base, offset, &target))
        throw IOError("The seek offset is out of range.");
    if (target < 0) throw IOError("An attempt was made to move the position before the beginning of the stream.");
    return target;
}

}  // namespace Kestrune::IO
