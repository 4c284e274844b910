/*
 * Serves display settings from the current Runtime's ScreenState and holds no live state of its
 * own. Getters go through State(), which falls back to constant defaults when no runtime is
 * current, while setters go through Mutable(), which asks for the current runtime outright. A
 * value that is set belongs to that runtime and is not seen while another one is current.
 */
#include "engine/core/screen.h"

#include "engine/core/runtime.h"

namespace Engine {

namespace {
const ScreenState& State() {
    static const ScreenState defaults;
    // TryCurrent may give null, so reads made outside a runtime still get values such as 1280 by
    // 720.
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->screen() : defaults;
}
ScreenState& Mutable() {
    return Runtime::Current().screen();
}
}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
bool Screen::fullScreen() {
    return State().fullScreen;
}

bool Screen::SetResolution(int width, int height, bool fullScreen) {
    // Returning before Mutable() leaves all three fields untouched, so SetResolution(0, 720, true)
    // does not turn on full screen either.
    if (width <= 0 || height <= 0) return false;
    ScreenState& s = Mutable();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    return true;
}

int Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    Mutable().sleepTimeout = value;
}
ScreenOrientation Screen::orientation() {
    return State().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
    Mutable().orientation = o;
}
bool Screen::autorotateToPortrait() {
    return State().autorotateToPortrait;
}
bool Screen::autorotateToPortraitUpsideDown() {
    return State().autorotateToPortraitUpsideDown;
}
bool Screen::autorotateToLandscapeLeft() {
    return State().autorotateToLandscapeLeft;
}
bool Screen::autorotateToLandscapeRight() {
    return State().autorotateToLandscapeRight;
}
void Screen::SetAutorotateToPortrait(bool v) {
    Mutable().autorotateToPortrait = v;
}
void Screen::SetAutorotateToPortraitUpsideDown(bool v) {
    Mutable().autorotateToPortraitUpsideDown = v;
}
void Screen::SetAutorotateToLandscapeLeft(bool v) {
    Mutable().autorotateToLandscapeLeft = v;
}
void Screen::SetAutorotateToLandscapeRight(bool v) {
    Mutable().autorotateToLandscapeRight = v;
}

}  // namespace Engine
