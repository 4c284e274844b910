/*
 * Supplies a component and a settings asset whose fields span numbers, text, a vector, a
 * serialized type and references, and puts both in the type registry. Documents name these types
 * by their registered strings, so RegisterTestTypes has to run before a document that uses them is
 * built.
 */
#pragma once
// Component and settings types used by the content tests.
#include <string>
#include <vector>

#include "engine/content/content_loaders.h"
#include "engine/content/settings_asset.h"
#include "engine/content/text_asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/types/serialized_type.h"
#include "engine/types/type_registry.h"

namespace Engine::ContentTests {

class Spinner : public Behaviour {
public:
    Spinner() { ++live; }
    ~Spinner() override { --live; }
    float speed = 0;
    std::vector<int> steps;
    Ref<GameObject> target;
    Ref<Spinner> peer;
    Ref<TextAsset> label;
    // Number of instances alive in the whole process, kept by the constructor and destructor. A
    // test compares it before and after a failed build to see that no component was left behind.
    static inline int live = 0;
};

class GameSettingsAsset : public SettingsAsset {
public:
    std::string title;
    int maxPlayers = 0;
    SerializedType logger;
    Ref<TextAsset> notes;
    Ref<GameObject> body;
};

// The fixture calls this before each test, on the one shared registry, so repeated registration
// has to be tolerated.
inline void RegisterTestTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    RegisterContentTypes(r);
    r.Register<Spinner>("Tests.Content.Spinner")
        .Field("speed", &Spinner::speed)
        .Field("steps", &Spinner::steps)
        .Field("target", &Spinner::target)
        .Field("peer", &Spinner::peer)
        .Field("label", &Spinner::label);
    r.Register<GameSettingsAsset, SettingsAsset>("Tests.Content.GameSettingsAsset")
        .Field("title", &GameSettingsAsset::title)
        .Field("maxPlayers", &GameSettingsAsset::maxPlayers)
        .Field("logger", &GameSettingsAsset::logger)
        .Field("notes", &GameSettingsAsset::notes)
        .Field("body", &GameSettingsAsset::body);
}

}  // namespace Engine::ContentTests
