/*
 * Turns the stored combiner types into live objects on first request and picks the root bone name
 * from the bone list. Both combiner getters go through one template helper and cache what it
 * returns, null included.
 */
#include "kestrune/characters/settings/character_settings.h"

#include "engine/log/debug.h"
#include "engine/types/type_registry.h"

namespace Kestrune::Character {
namespace {

template <class I>
std::shared_ptr<I> Make(const Engine::SerializedType& type, const char* role) {
    const Engine::TypeInfo* info = type.Value();
    if (!info) {
        // An empty class name yields null without a warning; a name that is present but does not
        // resolve is logged.
        if (!type.ClassName().empty())
            Engine::Debug::LogWarning(std::string("CharacterSettings: no ") + role + " type \"" +
                                      type.ClassName() + "\"");
        return nullptr;
    }
    std::string error;
    auto made = Engine::TypeRegistry::Instance().CreateShared<I>(*info, &error);
    if (!made) Engine::Debug::LogWarning(std::string("CharacterSettings: ") + role + ": " + error);
    return made;
}

}  // namespace

std::string CharacterSettings::AvatarRootBoneName() const {
    return _boneSettings.empty() ? std::string("Bip01") : _boneSettings.front().TransformName();
}

IMeshCombiner* CharacterSettings::MeshCombiner() {
    // The flag, not the pointer, records the attempt: after a failed creation the pointer stays
    // null, and testing it would retry and log again on later calls.
    if (!_meshCombinerMade) {
        _meshCombiner = Make<IMeshCombiner>(_meshCombinerType, "mesh combiner");
        _meshCombinerMade = true;
    }
    return _meshCombiner.get();
}

ITextureCombiner* CharacterSettings::TextureCombiner() {
    if (!_textureCombinerMade) {
        _textureCombiner = Make<ITextureCombiner>(_textureCombinerType, "texture combiner");
        _textureCombinerMade = true;
    }
    return _textureCombiner.get();
}

}  // namespace Kestrune::Character
