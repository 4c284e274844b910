#pragma once
// The host hooks through which the cinematic player asks the game for its character models: the
// NPC loader, the player getter and the load check. The cinematic settings name one
// implementation type per hook; the player makes it on first use.
namespace Engine {
class GameObject;
}

namespace Kestrune::Timeline {

class ITimelineNpcLoader {
public:
    virtual ~ITimelineNpcLoader() = default;
    // The model object of NPC `id` (its building may go on later); none when there is no such NPC.
    virtual Engine::GameObject* LoadNpc(int id) = 0;
};

class ITimelinePlayerGetter {
public:
    virtual ~ITimelinePlayerGetter() = default;
    virtual Engine::GameObject* GetPlayer() = 0;
};

class ITimelineModelLoadCheck {
public:
    virtual ~ITimelineModelLoadCheck() = default;
    // True once the model on `modelObject` has finished loading.
    virtual bool CheckLoadCompelete(Engine::GameObject* modelObject) = 0;
};

}  // namespace Kestrune::Timeline
