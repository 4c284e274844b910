#pragma once
// GrowNpcMgr: the roots placement markers live under ("GrowNpcRoot" with its children "SceneObject"
// and "Decoration", each found by name in the loaded scenes or else created), and the lookup of a
// placement value in an event asset.
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "kestrune/core/base/singleton.h"

namespace Kestrune::GrowNpc {

class GrowNpcMgr : public Singleton<GrowNpcMgr> {
public:
    Engine::GameObject* GrowNpcRoot();
    Engine::GameObject* SceneObjectRoot();
    Engine::GameObject* DecorationRoot();

    // The value of `key` in the event asset. The layout of event assets is not part of this
    // framework, so nothing is found: value becomes the type's default and the result is false.
    template <class T>
    static bool TryGetEventAssetValue(const Engine::Object* asset, std::string_view key, T& value) {
        value = T{};
        return false;
    }

private:
    Engine::GameObject* ChildRoot(Engine::Ref<Engine::GameObject>& slot, std::string_view name);

    Engine::Ref<Engine::GameObject> _growNpcRoot;
    Engine::Ref<Engine::GameObject> _sceneObjectRoot;
    Engine::Ref<Engine::GameObject> _decorationRoot;
};

}  // namespace Kestrune::GrowNpc
