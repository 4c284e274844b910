/*
 * Registers the map loader component after the UI types, as its field refers to an
 * Engine::InputField.
 */
#include "kestrune/characters/scene_viewer/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/characters/scene_viewer/scene_viewer.h"

namespace Kestrune {

void RegisterSceneViewerTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterUiTypes(registry);
    // The field is private; a friend declaration in SceneViewer gives this function access.
    registry.Register<SceneViewer, Engine::Behaviour>("SceneViewer")
        .Field("_iputField_Map", &SceneViewer::_iputField_Map);
}

}  // namespace Kestrune
