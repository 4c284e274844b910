#pragma once
// What placement markers load their models with; the characters' model loader implements it and
// GrowNpcSetting names the implementation.
#include <string>

namespace Engine {
class GameObject;
}

namespace Kestrune::GrowNpc {

enum class EGrowNpcKind { SceneObject = 1, Decoration = 2 };

class IGrowNpcLoader {
public:
    virtual ~IGrowNpcLoader() = default;
    virtual Engine::GameObject* LoadModel(int id, int npcType) = 0;
    virtual Engine::GameObject* LoadModel(const std::string& name, int npcType) = 0;
};

}  // namespace Kestrune::GrowNpc
