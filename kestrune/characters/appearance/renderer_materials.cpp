/*
 * Reads, replaces and finds a renderer's materials by testing the component's type at run time,
 * skinned first, then plain mesh. A null pointer takes the same way out as any other component,
 * because dynamic_cast of null gives null. FirstRenderer guards a null root itself and leaves the
 * tree walk to a recursive search.
 */
#include "kestrune/characters/appearance/renderer_materials.h"

#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace Kestrune::Character::RendererMaterials {

std::vector<Engine::Ref<Engine::Material>> Get(const Engine::Component* renderer) {
    if (auto* skinned = dynamic_cast<const Engine::SkinnedMeshRenderer*>(renderer))
        return skinned->sharedMaterials;
    if (auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(renderer)) return {mesh->sharedMaterial};
    return {};
}

bool Set(Engine::Component* renderer, std::vector<Engine::Ref<Engine::Material>> materials) {
    if (auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(renderer)) {
        skinned->sharedMaterials = std::move(materials);
        return true;
    }
    if (auto* mesh = dynamic_cast<Engine::MeshRenderer*>(renderer)) {
        // An empty list clears the material with a null reference, since front() on an empty
        // vector is undefined.
        mesh->sharedMaterial = materials.empty() ? Engine::Ref<Engine::Material>() : materials.front();
        return true;
    }
    return false;
}

void SetShared(Engine::Component* renderer, Engine::Material* material) {
    if (auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(renderer))
        skinned->SetSharedMaterial(material);
    else if (auto* mesh = dynamic_cast<Engine::MeshRenderer*>(renderer))
        mesh->sharedMaterial = material;
}

namespace {

Engine::Component* Search(Engine::GameObject* node) {
    // An inactive node ends its whole branch, the root included, so nothing beneath it is visited.
    if (!node->activeSelf()) return nullptr;
    // On one node a skinned renderer is preferred, and the node is tried before its children.
    if (auto* skinned = node->GetComponent<Engine::SkinnedMeshRenderer>()) return skinned;
    if (auto* mesh = node->GetComponent<Engine::MeshRenderer>()) return mesh;
    for (Engine::Transform* child : node->transform()->children())
        if (Engine::Component* found = Search(child->gameObject())) return found;
    return nullptr;
}

}  // namespace

Engine::Component* FirstRenderer(Engine::GameObject* root) {
    return root ? Search(root) : nullptr;
}

}  // namespace Kestrune::Character::RendererMaterials
