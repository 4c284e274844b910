#pragma once
// Passes a pointer event on to the element beneath: only when the event's current hit is
// `self`'s own object; the first other hit at the pointer receives the same event on that
// object alone (not bubbled).
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace Kestrune::UI {

template <class Handler, class Call>
void PassEvent(Engine::GameObject* self, Engine::PointerEventData& eventData, Call&& call) {
    Engine::GameObject* hit = eventData.pointerCurrentRaycast.gameObject.Get();
    if (!hit || hit != self) return;
    Engine::EventSystem* system = Engine::EventSystem::current();
    if (!system) return;
    std::vector<Engine::RaycastResult> results;
    system->RaycastAll(eventData, results);
    for (const Engine::RaycastResult& r : results) {
        Engine::GameObject* go = r.gameObject.Get();
        if (!go || go == hit) continue;
        Engine::ExecuteEvents::Execute<Handler>(go, [&](Handler& h) { call(h); });
        return;
    }
}

}  // namespace Kestrune::UI
