/*
 * Forwards messages to the engine log, optionally with the frame number in front.
 */
#include "kestrune/rendering/baker_utility/debug_util.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace mbk::util {

void Mbk_Debug::LogAtFrame(std::string_view infor) {
    // The frame counter is read only while a runtime is current; otherwise "abc" is logged as
    // "[0]abc".
    const int frame = Engine::Runtime::TryCurrent() ? Engine::Time::frameCount() : 0;
    Engine::Debug::Log("[" + std::to_string(frame) + "]" + std::string(infor));
}

void Mbk_Debug::Log(std::string_view infor) {
    Engine::Debug::Log(infor);
}
void Mbk_Debug::LogWarning(std::string_view infor) {
    Engine::Debug::LogWarning(infor);
}
void Mbk_Debug::LogError(std::string_view infor) {
    Engine::Debug::LogError(infor);
}

}  // namespace mbk::util
