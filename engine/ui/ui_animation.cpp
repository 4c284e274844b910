/*
 * Moves a play head through time and delivers the events it passes. Update feeds the frame's delta
 * to Advance, which cuts the step into laps and hands each stretch to Raise; Raise sorts the due
 * events and Send calls the receivers on the same object. A handler may stop playback, so playing_
 * is tested again after events are raised.
 */
#include "engine/ui/ui_animation.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Engine {

void UIAnimation::Play() {
    time_ = 0;
    playing_ = true;
}

void UIAnimation::Start() {
    if (playOnAwake) Play();
}

void UIAnimation::Update() {
    Advance(static_cast<float>(Time::deltaTime()));
}

void UIAnimation::Advance(float seconds) {
    // The negated comparison rejects NaN as well as zero and negative steps.
    if (!playing_ || !(seconds > 0)) return;
    const float end = length > 0 ? length : 0;
    float from = time_;
    float to = time_ + seconds;
    // A looping clip raises each lap's events; a clip without length loops at most once a frame.
    while (playing_ && to >= end) {
        Raise(from, end);
        if (!loop || end <= 0) {
            time_ = end;
            playing_ = false;
            return;
        }
        // With length 1, time 0.75 and a step of 0.5, the first stretch runs from 0.75 to 1, and
        // the next from 0 to 0.25.
        to -= end;
        from = 0;
        time_ = 0;
        if (to < end) break;
    }
    if (!playing_) return;
    Raise(from, to);
    time_ = to;
}

void UIAnimation::Raise(float from, float to) {
    std::vector<const AnimationEventData*> due;
    for (const AnimationEventData& e : events)
        if ((e.time > from || (from == 0 && e.time == 0)) && e.time <= to) due.push_back(&e);
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->time < b->time; });
    // Names are copied because a handler may change events, leaving the pointers in due dangling.
    std::vector<std::string> names;
    names.reserve(due.size());
    for (const AnimationEventData* e : due) names.push_back(e->functionName);
    for (const std::string& name : names) {
        if (IsDestroyRequested()) return;
        Send(name);
    }
}

void UIAnimation::Send(const std::string& functionName) {
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject()->components())
        if (dynamic_cast<IAnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        if (!c || c->IsDestroyRequested()) continue;
        try {
            dynamic_cast<IAnimationEventReceiver*>(c)->OnAnimationEvent(functionName);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

}  // namespace Engine
