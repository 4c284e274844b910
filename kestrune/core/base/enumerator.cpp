#include "kestrune/core/base/enumerator.h"

#include <stdexcept>

namespace Kestrune {

Enumerator& Enumerator::operator=(Enumerator&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Enumerator::~Enumerator() {
    if (handle_) handle_.destroy();
}

bool Enumerator::MoveNext() {
    if (!handle_) throw std::logic_error("Enumerator::MoveNext on an empty enumerator");
    if (handle_.done()) throw std::logic_error("Enumerator::MoveNext on a finished enumerator");
    handle_.resume();
    if (auto error = std::exchange(handle_.promise().error, {})) std::rethrow_exception(error);
    return !handle_.done();
}

}  // namespace Kestrune
