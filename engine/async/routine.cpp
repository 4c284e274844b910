/*
 * Owns and steps a coroutine frame, and turns each co_yield into a checked instruction stored in
 * the promise. The yield_value overloads validate before they store, so a bad wait throws inside
 * the body at its co_yield and leaves current unchanged. Whoever resumes the frame reads current
 * to decide when to resume it again.
 */
#include "engine/async/routine.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // Destroying a suspended frame also destroys the locals of its body.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::Done() const noexcept { return handle_ && handle_.done(); }

// Resumes the body whether or not its last wait is over, and does not step a nested routine left
// in Current; both are up to the caller.
bool Routine::Step() {
    if (!handle_) throw std::logic_error("Routine::Step: empty routine");
    if (handle_.done()) throw std::logic_error("Routine::Step: routine has finished");
    handle_.resume();
    if (auto error = std::exchange(handle_.promise().error, {})) std::rethrow_exception(error);
    return !handle_.done();
}

using Promise = Routine::promise_type;

std::suspend_always Promise::yield_value(WaitForSeconds wait) {
    // NaN compares false with everything, so such a deadline would never come due and would upset
    // the ordering of timers.
    if (std::isnan(wait.seconds)) throw std::invalid_argument("WaitForSeconds: seconds is NaN");
    current.emplace<WaitForSeconds>(wait);
    return {};
}

std::suspend_always Promise::yield_value(WaitForSecondsRealtime wait) {
    if (std::isnan(wait.seconds)) throw std::invalid_argument("WaitForSecondsRealtime: seconds is NaN");
    current.emplace<WaitForSecondsRealtime>(wait);
    return {};
}

std::suspend_always Promise::yield_value(WaitForEndOfFrame) noexcept {
    current.emplace<WaitForEndOfFrame>();
    return {};
}

std::suspend_always Promise::yield_value(WaitUntil wait) {
    if (!wait.predicate) throw std::invalid_argument("WaitUntil: empty predicate");
    current.emplace<WaitUntil>(std::move(wait));
    return {};
}

std::suspend_always Promise::yield_value(WaitWhile wait) {
    if (!wait.predicate) throw std::invalid_argument("WaitWhile: empty predicate");
    current.emplace<WaitWhile>(std::move(wait));
    return {};
}

std::suspend_always Promise::yield_value(WaitOperation wait) {
    if (!wait.operation) throw std::invalid_argument("WaitOperation: no operation");
    current.emplace<WaitOperation>(std::move(wait));
    return {};
}

Promise::ChildAwaiter Promise::yield_value(Routine child) {
    if (!child || child.Done()) throw std::invalid_argument("Routine: nested routine is empty or finished");
    // The promise owns the child until the driver takes it out of current.
    current.emplace<Routine>(std::move(child));
    return {this};
}

Promise::ChildAwaiter Promise::yield_value(WaitInstruction wait) {
    // Passes the held alternative to its own overload, so the same checks apply. The ChildAwaiter
    // returned does nothing on resume unless a nested routine failed.
    std::visit(
        [this](auto& instruction) {
            using I = std::decay_t<decltype(instruction)>;
            if constexpr (std::is_same_v<I, WaitNextFrame> || std::is_same_v<I, WaitForEndOfFrame>) {
                yield_value(instruction);
            } else {
                yield_value(std::move(instruction));
            }
        },
        wait);
    return {this};
}

}  // namespace Engine
