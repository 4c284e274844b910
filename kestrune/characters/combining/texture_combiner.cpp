/*
 * Composes an atlas by placing textured quads before an orthographic camera and painting what it
 * sees. Combine makes sure the scene objects exist, grows the quad pool to the number of sources
 * and lays out the quads so that one unit equals one atlas pixel. It then copies the active quads
 * into plain records for DrawOrthographicQuads and switches them off again. The pool is kept
 * between calls, and the active flag is what marks the quads of the current call.
 */
#include "kestrune/characters/combining/texture_combiner.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Kestrune::Character {

using Engine::GameObject;

// All quads share _quadMesh, so Initialize has to set it before the first call. A new quad stays
// inactive until Combine gives it a texture.
GameObject* TextureCombiner::MakeQuad(Engine::Material* material) {
    GameObject* quad = GameObject::Create("Quad");
    quad->transform()->SetParent(_root->transform(), false);
    quad->AddComponent<Engine::MeshFilter>()->sharedMesh = _quadMesh;
    quad->AddComponent<Engine::MeshRenderer>()->sharedMaterial = material;
    quad->SetActive(false);
    return quad;
}

void TextureCombiner::Initialize() {
    // The root is tested besides the flag, so the objects are rebuilt when it no longer exists.
    if (_initialized && _root) return;
    Engine::Lifecycle& lifecycle = Engine::Runtime::Current().lifecycle();
    _root = GameObject::Create("TextureCombiner");
    // A camera set beforehand through SetRenderCamera is kept, and so is a material set through
    // its setter.
    if (!_renderCamera) {
        GameObject* cameraObject = GameObject::Create("RenderCamera");
        cameraObject->transform()->SetParent(_root->transform(), false);
        auto* camera = cameraObject->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Engine::Color(0, 0, 0, 0);
        camera->orthographic = true;
        // Combine places the quads at z 3, which must stay between these two planes.
        camera->nearClipPlane = 0.3f;
        camera->farClipPlane = 5;
        cameraObject->SetActive(false);
        _renderCamera = camera;
    }
    if (!_textureMaterial) {
        Engine::Material* material = lifecycle.Adopt(std::make_unique<Engine::Material>("Unlit/Texture"));
        material->SetName("TextureCombiner");
        _textureMaterial = material;
    }
    if (!_quadMesh) {
        auto mesh = std::make_unique<Engine::Mesh>();
        // The square has side 1 and is centred on the origin, so a quad's scale is its size in
        // pixels and its position is its centre.
        mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
        mesh->SetUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        mesh->SetTriangles({0, 3, 1, 0, 2, 3});
        _quadMesh = lifecycle.Adopt(std::move(mesh));
    }
    _textureModules.clear();
    // The first quad uses _textureMaterial itself; the ones Combine adds get copies.
    _textureModules.emplace_back(MakeQuad(_textureMaterial.Get()));
    _initialized = true;
}

bool TextureCombiner::Combine(std::span<const CombineTextureInfo> sourceInfos,
                              Engine::Ref<Engine::RenderTexture>& combinedTexture) {
    if (!_initialized || !_root) Initialize();
    Engine::Lifecycle& lifecycle = Engine::Runtime::Current().lifecycle();
    // Each further quad needs a material of its own, because the texture is set on the material: a
    // shared one would show the last texture on every quad.
    while (_textureModules.size() < sourceInfos.size())
        _textureModules.emplace_back(MakeQuad(lifecycle.Adopt(_textureMaterial->MakeCopy())));
    Engine::RenderTexture* atlas = combinedTexture.Get();
    Engine::Camera* camera = _renderCamera.Get();
    if (!atlas || !camera) return false;
    const float W = static_cast<float>(atlas->width()), H = static_cast<float>(atlas->height());
    for (size_t i = 0; i < sourceInfos.size(); ++i) {
        Engine::Texture2D* texture = sourceInfos[i].Texture.Get();
        GameObject* quad = _textureModules[i].Get();
        if (!texture || !quad) continue;
        quad->GetComponent<Engine::MeshRenderer>()->sharedMaterial->SetTexture("_MainTex", texture);
        const Engine::Vector4& a = sourceInfos[i].UVRect.UVRectA;
        quad->transform()->SetLocalScale({a.z, a.w, 1});
        // The view is centred on the atlas while the rectangle counts from its corner. In an atlas
        // 1024 wide, a rectangle at x 0 with width 512 gets 0 + (512 - 1024) * 0.5 = -256 and so
        // spans -512 to 0.
        quad->transform()->SetLocalPosition({a.x + (a.z - W) * 0.5f, a.y + (a.w - H) * 0.5f, 3});
        quad->SetActive(true);
    }
    atlas->filterMode = Engine::FilterMode::Point;
    Engine::Ref<Engine::RenderTexture> previous = camera->targetTexture;
    // This is half the view height, so H units fill the H pixel rows.
    camera->orthographicSize = H * 0.5f;
    camera->targetTexture = atlas;
    // The camera's one render: every active quad, in order, as it sees them.
    _quads.clear();
    for (const auto& module : _textureModules) {
        GameObject* quad = module.Get();
        if (!quad || !quad->activeSelf()) continue;
        Engine::Material* material = quad->GetComponent<Engine::MeshRenderer>()->sharedMaterial.Get();
        const Engine::Vector3 p = quad->transform()->localPosition(), s = quad->transform()->localScale();
        _quads.push_back(
            {material ? dynamic_cast<Engine::Texture2D*>(material->GetTexture("_MainTex")) : nullptr,
             {p.x, p.y},
             {s.x, s.y},
             p.z});
    }
    Engine::DrawOrthographicQuads(
        *atlas,
        {camera->orthographicSize, camera->nearClipPlane, camera->farClipPlane, camera->backgroundColor},
        _quads);
    // The camera may come from outside through SetRenderCamera, so it gets its former target back.
    camera->targetTexture = previous;
    // A quad left active would be drawn again by a later call that has fewer sources or no texture
    // for it.
    for (const auto& module : _textureModules)
        if (GameObject* quad = module.Get()) quad->SetActive(false);
    // The atlas leaves with these modes whatever it had before; Point applies only during the
    // drawing.
    atlas->filterMode = Engine::FilterMode::Bilinear;
    atlas->wrapMode = Engine::TextureWrapMode::Clamp;
    return true;
}

}  // namespace Kestrune::Character
