/*
 * Lays out cloned tabs along one axis and animates opening and closing from start times.
 * SetTabCount builds or reuses the tabs and resets the layout. Show finds the enclosing group,
 * marks which sub-list opens and which closes, and stamps the time; Update then turns elapsed time
 * into progress for UpdateSize and UpdateOffset. UpdateSize scales a group's own height and
 * UpdateOffset moves its tabs, so a nested group and its owner each do half of the effect. A start
 * time of 0 means that no animation is running.
 */
#include "kestrune/ui/lists/ui_scale_tab_group.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/scroll_rect.h"

namespace Kestrune::UI {

namespace {

float Now() {
    return static_cast<float>(Engine::Time::time());
}

// The first active, enabled group on the object or below it.
UIScaleTabGroup* ActiveGroupIn(Engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    std::vector<UIScaleTabGroup*> found;
    go->GetComponentsInChildren(found, false);
    for (UIScaleTabGroup* g : found)
        if (g->isActiveAndEnabled()) return g;
    return nullptr;
}

}  // namespace

void UIScaleTabGroup::Awake() {
    if (Engine::RectTransform* base = baseObject.Get()) {
        // The template itself serves as the first tab, so clones start at index 1.
        if (objects.empty())
            objects.emplace_back(base->gameObject());
        else
            objects.front() = base->gameObject();
    }
    rectTransform = gameObject()->GetComponent<Engine::RectTransform>();
}

float UIScaleTabGroup::Progress(float startTime, float now) const {
    return duration > 0 ? (now - startTime) / duration : 1.0f;
}

void UIScaleTabGroup::Update() {
    const float now = Now();
    if (activeStartTime > 0) {
        UpdateSize(Progress(activeStartTime, now));
        // Cleared after the step, so the last frame is still applied at full progress.
        if (now - activeStartTime >= duration) activeStartTime = 0;
    }
    if (offsetStartTime > 0) {
        UpdateOffset(Progress(offsetStartTime, now));
        if (now - offsetStartTime >= duration) offsetStartTime = 0;
    }
}

std::vector<Engine::GameObject*> UIScaleTabGroup::SetTabCount(int32_t count) {
    Engine::RectTransform* base = baseObject.Get();
    if (!base) throw std::logic_error("UIScaleTabGroup.SetTabCount: baseObject is not set");
    currentCount = count;
    if (objects.empty())
        objects.emplace_back(base->gameObject());  // set after creation: the template is tab 1
    // Covers surplus tabs too: with 5 objects and a count of 3, all 5 are visited and the last 2
    // are switched off, not destroyed. The inner max keeps a negative count from turning into a
    // huge size_t.
    const size_t total = std::max(static_cast<size_t>(std::max(count, 0)), objects.size());
    for (size_t i = 0; i < total; ++i) {
        if (i >= objects.size()) objects.emplace_back(Engine::Instantiate(*base->gameObject(), transform()));
        // An entry that refers to nothing is cloned anew in place, so the lines below can use it.
        if (!objects[i]) objects[i] = Engine::Instantiate(*base->gameObject(), transform());
        objects[i]->SetName("TabGroup_" + std::to_string(i + 1));
        objects[i]->SetActive(static_cast<int32_t>(i) < count);
    }
    showOffsetIndex = hideOffsetIndex = -1;
    showOffsetSize = hideOffsetSize = Engine::Vector2::zero;
    UpdateOffset(1);
    // Leaves the group itself collapsed, with a y scale of 0, until SetActive or Show opens it.
    active = false;
    UpdateSize(1);
    std::vector<Engine::GameObject*> out;
    out.reserve(objects.size());
    // Inactive surplus tabs are included, so the result can be longer than count.
    for (const auto& o : objects) out.push_back(o.Get());
    return out;
}

void UIScaleTabGroup::SetActive(bool activeArg, bool direct) {
    active = activeArg;
    if (direct)
        UpdateSize(1);
    else
        activeStartTime = Now();
}

void UIScaleTabGroup::UpdateSize(float progress) {
    const float p = std::min(progress, 1.0f);
    // Opening runs from 0 to 1 and closing from 1 to 0, so a progress of 1 lands on the end state
    // either way.
    currentScale.y = active ? p : 1 - p;
    transform()->SetLocalScale(currentScale);
}

void UIScaleTabGroup::UpdateOffset(float progress) {
    Engine::RectTransform* base = baseObject.Get();
    if (!base) return;
    // An index of -1 lies below every tab index, so its size must be zero or the whole column
    // would shift.
    if (showOffsetIndex < 0) showOffsetSize = Engine::Vector2::zero;
    if (hideOffsetIndex < 0) hideOffsetSize = Engine::Vector2::zero;
    const int a = increaseDirect == Direct::Vertical ? 1 : 0;
    const float slot = base->sizeDelta[a];
    // The full length is set at once, not blended: padding 10, slot 50, 4 tabs and a shown size of
    // 120 give 20 + 120 + 200 = 340.
    if (Engine::RectTransform* own = rectTransform.Get())
        own->sizeDelta[a] = padding[a] * 2 + showOffsetSize[a] + slot * static_cast<float>(currentCount);
    const float p = std::min(progress, 1.0f);
    const float grow = p * showOffsetSize[a];
    const float shrink = (1 - p) * hideOffsetSize[a];
    Engine::Vector3 dir;
    const Engine::Vector2 pivot = rectTransform ? rectTransform->pivot : Engine::Vector2(0.5f, 0.5f);
    // Tabs run towards negative coordinates unless the pivot on that axis is 0.
    if (a == 1)
        dir = pivot.y != 0 ? Engine::Vector3(0, -1, 0) : Engine::Vector3(0, 1, 0);
    else
        dir = pivot.x != 0 ? Engine::Vector3(-1, 0, 0) : Engine::Vector3(1, 0, 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        Engine::GameObject* go = objects[i].Get();
        if (!go) continue;
        const int32_t index = static_cast<int32_t>(i);
        // Tabs behind the opening sub-list move out while those behind the closing one move back.
        // With 120 opening at index 0, 80 closing at index 2 and progress 0.5, indices 1 and 2 get
        // 60 and index 3 gets 60 + 40 = 100.
        const float extra = (index > showOffsetIndex ? grow : 0) + (index > hideOffsetIndex ? shrink : 0);
        go->transform()->SetLocalPosition(dir * (padding[a] + extra + slot * static_cast<float>(i)));
    }
}

void UIScaleTabGroup::Show(bool direct) {
    UIScaleTabGroup* owner = nullptr;
    // Starts at the parent, since the group would otherwise find itself; the nearest enclosing
    // group wins.
    for (Engine::Transform* t = transform()->parent(); t && !owner; t = t->parent())
        owner = t->gameObject()->GetComponent<UIScaleTabGroup>();
    const float now = Now();
    if (!owner) {
        active = true;
        if (direct)
            UpdateSize(1);
        else
            activeStartTime = now;
        return;
    }
    owner->showOffsetIndex = owner->hideOffsetIndex = -1;
    owner->showOffsetSize = owner->hideOffsetSize = Engine::Vector2::zero;
    for (size_t i = 0; i < owner->objects.size(); ++i) {
        UIScaleTabGroup* group = ActiveGroupIn(owner->objects[i].Get());
        if (!group) continue;
        const Engine::Vector2 size =
            group->rectTransform ? group->rectTransform->sizeDelta : Engine::Vector2::zero;
        if (group == this) {
            owner->showOffsetIndex = static_cast<int32_t>(i);
            owner->showOffsetSize = size;
            group->active = true;
        } else if (group->active) {
            owner->hideOffsetIndex = static_cast<int32_t>(i);
            owner->hideOffsetSize = size;
            group->active = false;
        } else {
            // A group that is already closed must not be stamped, or it would replay its collapse
            // from full height.
            continue;
        }
        if (direct)
            group->UpdateSize(1);
        else
            group->activeStartTime = now;
    }
    Engine::Transform* ownerParent = owner->transform()->parent();
    const Engine::ScrollRect* scroll =
        ownerParent ? ownerParent->gameObject()->GetComponent<Engine::ScrollRect>() : nullptr;
    const Engine::RectTransform* scrollRect =
        scroll ? scroll->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
    owner->scrollRectSize = scrollRect ? scrollRect->rect().size() : Engine::Vector2::zero;
    // Uses the same now as the groups above, so with equal durations the sliding keeps pace with
    // the stretching.
    if (direct)
        owner->UpdateOffset(1);
    else
        owner->offsetStartTime = now;
}

}  // namespace Kestrune::UI
