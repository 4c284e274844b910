#pragma once
// A runtime with a 1280 x 720 screen, an overlay canvas at the root (scale 1, so local units
// are pixels from the bottom left corner) and an event system.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"

namespace Engine::UiTests {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        canvasObject = CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // A child rectangle placed by its bottom-left corner and size in the parent (pixels when the
    // parent is the root canvas), optionally with an Image.
    GameObject* Box(const std::string& name, Transform* parent, Rect r, bool image = true) {
        GameObject* go = CreateUIObject(name, parent ? parent : canvasObject->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2::zero;
        rt->pivot = Vector2::zero;
        rt->anchoredPosition = Vector2(r.x, r.y);
        rt->sizeDelta = Vector2(r.width, r.height);
        if (image) go->AddComponent<Image>();
        return go;
    }

    // A second root canvas with its own raycaster.
    Canvas* RootCanvas(const std::string& name, int sortingOrder) {
        GameObject* go = CreateUIObject(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        go->AddComponent<GraphicRaycaster>();
        return c;
    }

    GameObject* HitAt(float x, float y) { return events->RaycastAt(Vector2(x, y)).gameObject.Get(); }

    Runtime runtime;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace Engine::UiTests
