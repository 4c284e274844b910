/*
 * Answers questions about the process from the current Runtime's state and forwards requests to
 * that Runtime. Reads fall back to default state when there is no Runtime, while setters and
 * requests go through Runtime::Current().
 */
#include "engine/core/application.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/runtime.h"

namespace Engine {

namespace {
const ApplicationState& State() {
    // Static, so the returned reference stays valid after the call.
    static const ApplicationState defaults;
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->application() : defaults;
}
}  // namespace

bool Application::isPlaying() {
    return State().isPlaying;
}
bool Application::isFocused() {
    return State().isFocused;
}
RuntimePlatform Application::platform() {
    return State().platform;
}
std::string Application::persistentDataPath() {
    return State().persistentDataPath;
}
std::string Application::dataPath() {
    return State().dataPath;
}
std::string Application::productName() {
    return State().productName;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    Runtime::Current().application().targetFrameRate = fps;
}

std::string Application::operatingSystem() {
    if (!State().operatingSystem.empty()) return State().operatingSystem;
    utsname info{};
    // If uname fails, only the plain system name is returned, without a release.
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release;
}

std::string Application::userName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no size to suggest, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r can return 0 and still find no entry, so `found` is checked too. The name points
    // into `buffer` and is copied into the returned string before the buffer is freed.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER")) return user;
    return {};
}

void Application::Quit() {
    Runtime::Current().RequestQuit();
}
void Application::InjectFocus(bool hasFocus) {
    Runtime::Current().InjectFocus(hasFocus);
}
void Application::InjectPause(bool paused) {
    Runtime::Current().InjectPause(paused);
}

}  // namespace Engine
