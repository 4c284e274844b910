/*
 * Creates the object in the parent's scene, attaches it, copies the parent's layer and adds the
 * RectTransform last; without a parent, a null scene is passed.
 */
#include "engine/ui/ui_object.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent ? parent->gameObject()->scene() : nullptr);
    if (parent) {
        go->transform()->SetParent(parent, false);
        go->SetLayer(parent->gameObject()->layer());
    }
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace Engine
