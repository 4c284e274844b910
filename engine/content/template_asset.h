#pragma once
// A template (prefab) asset: {"kind": "template", "objects": [...]}. Its objects live in a scene
// of their own that is never loaded, so they never wake; Instantiate copies the root.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

class GameObject;
class Scene;

class TemplateAsset final : public Object {
public:
    TemplateAsset(std::string name, Scene& holder, GameObject& root);
    ~TemplateAsset() override;
    GameObject* root() const { return root_.Get(); }

private:
    Ref<Scene> holder_;
    Ref<GameObject> root_;
};

}  // namespace Engine
