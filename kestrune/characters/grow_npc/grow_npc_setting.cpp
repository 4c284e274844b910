/*
 * Creates the model loader when it is first asked for and keeps it. A failed attempt is not
 * remembered, so the next call tries again.
 */
#include "kestrune/characters/grow_npc/grow_npc_setting.h"

#include "engine/types/type_registry.h"

namespace Kestrune::GrowNpc {

std::shared_ptr<IGrowNpcLoader> GrowNpcSetting::growNpcLoader() {
    if (growNpcLoader_) return growNpcLoader_;
    const Engine::TypeInfo* type = npcLoaderType.Value();
    if (!type) return nullptr;
    growNpcLoader_ = Engine::TypeRegistry::Instance().CreateShared<IGrowNpcLoader>(*type);
    return growNpcLoader_;
}

}  // namespace Kestrune::GrowNpc
