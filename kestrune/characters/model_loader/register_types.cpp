/*
 * Enters the model loader, its four hook interfaces and its asset-user behaviour in the type
 * registry, after the model controller's types.
 */
#include "kestrune/characters/model_loader/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/characters/model_controller/register_types.h"
#include "kestrune/characters/model_loader/model_asset_user.h"
#include "kestrune/characters/model_loader/model_loader.h"

namespace Kestrune::Character {

void RegisterModelLoaderTypes(Engine::TypeRegistry& registry) {
    // ModelLoader is registered last and tested first, so a repeated call returns before
    // registering anything twice. A type added below is covered by the same test.
    if (registry.Of<ModelLoader>()) return;
    RegisterModelControllerTypes(registry);
    registry.Register<ModelAssetUser, Engine::Behaviour>("Kestrune.Character.ModelAssetUser")
        .Field("assetName", &ModelAssetUser::assetName)
        .Hidden();
    registry.Register<ModelLoader>("Kestrune.Character.ModelLoader")
        .Implements<GrowNpc::IGrowNpcLoader>()
        .Implements<Timeline::ITimelineNpcLoader>()
        .Implements<Timeline::ITimelinePlayerGetter>()
        .Implements<Timeline::ITimelineModelLoadCheck>();
}

}  // namespace Kestrune::Character
