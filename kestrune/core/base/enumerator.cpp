/*
 * Manages the coroutine frame owned by an Enumerator, and throws on behalf of MoveNext when a step
 * is impossible or the body has failed.
 */
#include "kestrune/core/base/enumerator.h"

#include <stdexcept>

namespace Kestrune {

Enumerator& Enumerator::operator=(Enumerator&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        // Empties the source, so that the frame keeps a single owner and is destroyed once.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Enumerator::~Enumerator() {
    if (handle_) handle_.destroy();
}

void Enumerator::ThrowNotSteppable() const {
    if (!handle_) throw std::logic_error("Enumerator::MoveNext on an empty enumerator");
    throw std::logic_error("Enumerator::MoveNext on a finished enumerator");
}

void Enumerator::RethrowFailure() {
    // The stored error is cleared as it is thrown, so it is not reported a second time.
    std::rethrow_exception(std::exchange(handle_.promise().error, {}));
}

}  // namespace Kestrune
