/*
 * Drives tabs whose child boards grow and shrink over time. Tabs enter their group's elements list
 * on enable and leave it on disable. UpdateCurrentSizeY sets a tab's target height and, when
 * opening, restarts the clock nowTime that the whole group shares. UITabGroup::Update then blends
 * the boards towards their targets and fits the tabs around them.
 */
#include "kestrune/ui/lists/ui_tab_group.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"

namespace Kestrune::UI {

namespace {

Engine::RectTransform* RectOf(Engine::Component* c) {
    return c ? c->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

}  // namespace

void UITabElement::OnEnable() {
    root = gameObject()->GetComponentInParent<UITabGroup>();
    Engine::Toggle* t = gameObject()->GetComponent<Engine::Toggle>();
    if (!t) t = gameObject()->AddComponent<Engine::Toggle>();
    toggle = t;
    childBoard = gameObject()->GetComponentInChildren<Engine::GridLayoutGroup>(false);
    UITabGroup* group = root.Get();
    if (!group) {
        Engine::Debug::LogWarning("UITabElement \"" + gameObject()->name() + "\" has no UITabGroup above it");
        return;
    }
    // Enabling again must not add a second entry, or the tab's height would be summed twice and
    // its board blended twice a frame.
    if (std::find(group->elements.begin(), group->elements.end(), Engine::Ref<UITabElement>(this)) ==
        group->elements.end())
        group->elements.emplace_back(this);
}

void UITabElement::OnDisable() {
    // Uses the group remembered from OnEnable, so the tab leaves the list it joined even if its
    // parent has changed since.
    if (UITabGroup* group = root.Get()) std::erase(group->elements, Engine::Ref<UITabElement>(this));
}

float UITabElement::GetMaxSizeY() const {
    const Engine::GridLayoutGroup* board = childBoard.Get();
    if (!board) return 0;
    const float n = static_cast<float>(board->transform()->childCount());
    // Counts one row per child: 3 children with cells of 40, spacing 5 and top padding 10 need 120
    // + 10 + 10 = 140.
    return board->cellSize.y * n + board->spacing.y * (n - 1) + static_cast<float>(board->padding.top);
}

float UITabElement::ToggleGraphicHeight() const {
    const Engine::Toggle* t = toggle.Get();
    const Engine::RectTransform* graphic = t ? RectOf(t->targetGraphic.Get()) : nullptr;
    return graphic ? graphic->rect().height : 0;
}

void UITabElement::UpdateCurrentSizeY(bool isOn) {
    UITabGroup* group = root.Get();
    if (!group)
        throw std::logic_error("UITabElement.UpdateCurrentSizeY: the element has no UITabGroup above it");
    // Closing leaves nowTime alone, so the collapse uses the blend factor still running from the
    // last opening.
    if (!isOn) {
        CurrentSizeY = 0;
        return;
    }
    CurrentSizeY = GetMaxSizeY();
    group->nowTime = UITabGroup::NowTime();
    group->UpdateTotalHeight();
}

float UITabGroup::NowTime() {
    // Outside play mode the clock stands at 0; with nowTime at 0 as well, the blend factor is 0
    // and the boards keep their size.
    return Engine::Application::isPlaying() ? static_cast<float>(Engine::Time::realtimeSinceStartup()) : 0;
}

void UITabGroup::UpdateTotalHeight() {
    Engine::RectTransform* c = content.Get();
    if (!c) return;
    float total = 0;
    for (const auto& e : elements)
        if (e && e->childBoard)
            if (const Engine::RectTransform* rt = RectOf(e.Get())) total += rt->sizeDelta.y;
    c->sizeDelta.y = total;
}

void UITabGroup::Update() {
    const float t = Engine::Mathf::Clamp01((NowTime() - nowTime) * blendSpeed);
    for (const auto& ref : elements) {
        UITabElement* e = ref.Get();
        if (!e || !e->childBoard) continue;
        Engine::GridLayoutGroup* board = e->childBoard.Get();
        Engine::RectTransform* boardRect = RectOf(board);
        Engine::RectTransform* elementRect = RectOf(e);
        if (!boardRect || !elementRect) continue;
        currentDetla = t;
        const Engine::Vector2 now = boardRect->sizeDelta;
        // Blends from the current size, not from the size at the start, so the steps compound: at
        // t = 0.5 a height of 100 heading for 200 becomes 150, and the next frame goes on from
        // there.
        boardRect->sizeDelta =
            Engine::Vector2(now.x + (board->cellSize.x - now.x) * t, now.y + (e->CurrentSizeY - now.y) * t);
        // Reads the board size just written, so the tab follows in the same frame: a board of 140
        // and a toggle graphic of 50 give 190.
        elementRect->sizeDelta =
            Engine::Vector2(boardRect->sizeDelta.x, boardRect->sizeDelta.y + e->ToggleGraphicHeight());
    }
}

}  // namespace Kestrune::UI
