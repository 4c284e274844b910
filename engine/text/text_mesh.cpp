/*
 * Describes TextMesh to the type registry as a Behaviour with five named fields.
 */
#include "engine/text/text_mesh.h"

#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterTextMeshTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    // text_ is private and reachable here only through the friend declaration in TextMesh.
    registry.Register<TextMesh, Behaviour>("Engine.TextMesh")
        .Field("text", &TextMesh::text_)
        .Field("color", &TextMesh::color)
        .Field("outlineColor", &TextMesh::outlineColor)
        .Field("outlineWidth", &TextMesh::outlineWidth)
        .Field("fontSize", &TextMesh::fontSize);
}

}  // namespace Engine
