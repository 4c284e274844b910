// CharacterModel.Combine: the part meshes and textures merged into the body's combined renderer
// over three routine steps. Between steps the routine checks that the model still owns the same
// body and that no later combine started; any failure hands the handler no renderer and keeps
// the part keys.
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "kestrune/characters/appearance/character_model.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/appearance/model_notices.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/core/base/extensions.h"
#include "kestrune/core/base/kes_coroutine.h"

namespace Kestrune::Character {

using Engine::GameObject;

using Engine::Ref;
using Engine::SkinnedMeshRenderer;

// The handler is moved into DoCombine's by-value parameter, which lives in the coroutine frame. It
// has to stay by value: a reference would dangle once this call returns while the routine waits at
// a yield.
void CharacterModel::Combine(CombinedHandler onCombinedHandler, bool /*resetCombineResources*/) {
    KesCoroutine::Start(DoCombine(std::move(onCombinedHandler)));
}

// A failure still answers the handler: the first argument is the body the routine captured, which
// may be null, and the second is a null renderer. Callers tell failure by that second argument.
void CharacterModel::FailCombine(const CombinedHandler& handler, GameObject* body) {
    Notices::Raise("onCombinedHandler", handler, body, nullptr);
}

// The first step finds the target renderers, prepares mesh, material and render textures, and
// draws the part textures. The second merges the meshes, resolves their bones and carries over the
// expression data. The third puts the results on the combined renderer. Locals live in the
// coroutine frame, so later steps use what the first one gathered and must check ownership before
// doing so.
Enumerator CharacterModel::DoCombine(CombinedHandler onCombinedHandler) {
    // The routine may outlive the model: it holds it until its end.
    std::shared_ptr<CharacterModel> self = shared_from_this();
    // A new number makes every waiting routine of this model stale. If run 1 is at a yield when a
    // second call raises _combineRun to 2, run 1 fails its next ownership test. The count rises
    // before the checks below, so a call that fails at them still cancels the earlier one.
    const int run = ++_combineRun;
    CharacterSettings* settings = CharacterSettings::Loaded();
    Ref<GameObject> body(_body.Get());
    if (!settings || !body || _disposed) {
        Engine::Debug::LogError("CharacterModel.Combine: no body or no CharacterSettings to combine");
        FailCombine(onCombinedHandler, body.Get());
        co_return;
    }
    const auto& shaders = settings->ShaderSettings();
    const std::string& combinedName = settings->CombineSettings().RendererName();
    const std::string& expressionName = settings->ExpressionSettings().RendererName();

    Ref<SkinnedMeshRenderer> combined;
    Ref<SkinnedMeshRenderer> expression;
    std::vector<SkinnedMeshRenderer*> found;
    body->GetComponentsInChildren(found, false);
    for (SkinnedMeshRenderer* r : found) {
        // The first renderer with each name wins. A missing combined renderer fails the whole
        // combine below, while a missing expression renderer only skips the expression block of
        // the second step.
        if (!combined && r->gameObject()->name() == combinedName)
            combined = r;
        else if (!expression && r->gameObject()->name() == expressionName)
            expression = r;
    }
    if (!combined) {
        Engine::Debug::LogError("找不到正確的 SkinnedMeshRenderer！！請確認此體型有 \"" + combinedName +
                                "\" 的 SkinnedMeshRenderer");
        FailCombine(onCombinedHandler, body.Get());
        co_return;
    }
    Engine::Lifecycle& lifecycle = Engine::Runtime::Current().lifecycle();
    // The mesh is made once per model and refilled by later combines.
    if (!_combinedMesh) {
        Engine::Mesh* mesh = lifecycle.Adopt(std::make_unique<Engine::Mesh>());
        mesh->SetName("CombinedMesh");
        _combinedMesh = mesh;
    }
    if (Engine::Material* source = combined->sharedMaterial()) {
        // The material has no property copy of its own: a fresh copy replaces the previous one.
        Engine::Material* copy = lifecycle.Adopt(source->MakeCopy());
        copy->SetName("CombinedMaterial");
        // After an earlier combine the renderer's shared material can be _combinedMaterial itself,
        // so source and old may be the same object. The copy must therefore be made before the old
        // one is destroyed.
        if (Engine::Material* old = _combinedMaterial.Get()) Engine::Destroy(old);
        _combinedMaterial = copy;
    } else if (!_combinedMaterial) {
        Engine::Material* made = lifecycle.Adopt(std::make_unique<Engine::Material>());
        made->SetName("CombinedMaterial");
        _combinedMaterial = made;
    }
    // Targets are kept while their number matches the shader settings. With 2 kept and 3
    // configured, both are destroyed and three are made. Order matters, since texture i is later
    // bound to the variant name of shader i.
    if (_combinedTextures.size() != shaders.size()) {
        for (auto& t : _combinedTextures)
            if (t) Engine::Destroy(t.Get());
        _combinedTextures.clear();
        for (const ShaderSettings& shader : shaders) {
            // Each axis falls back on its own: a configured 512 by 0 gives a 512 by 1024 target.
            const Engine::Vector2Int size = shader.TextureSize();
            auto* texture = lifecycle.Adopt(std::make_unique<Engine::RenderTexture>(
                size.x > 0 ? size.x : 1024, size.y > 0 ? size.y : 1024, Engine::RenderTextureFormat::ARGB32,
                0));
            texture->SetName("CombinedTexture (" + shader.VariantName() + ")");
            _combinedTextures.emplace_back(texture);
        }
    }
    std::vector<MeshInfo*> meshInfos;
    std::vector<std::vector<Ref<Engine::Texture2D>>> textures;
    for (const auto& slot : _partModels) {
        // Every slot adds an entry to both lists, even a null mesh info, so index p means the same
        // part here and in _partModels.
        meshInfos.push_back(slot->GetMeshInfo());
        // The row starts as nulls, one for each shader. A slot without a material, or a texture
        // that is not a Texture2D, thus leaves null entries instead of a shorter row.
        std::vector<Ref<Engine::Texture2D>> slotTextures(shaders.size());
        if (Engine::Material* material = slot->Material())
            for (size_t i = 0; i < shaders.size(); ++i)
                slotTextures[i] =
                    dynamic_cast<Engine::Texture2D*>(material->GetTexture(shaders[i].VariantName()));
        textures.push_back(std::move(slotTextures));
    }
    if (!KesCharacter::CombineTexture(textures, _combinedTextures)) {
        FailCombine(onCombinedHandler, body.Get());
        co_return;
    }
    co_yield nullptr;

    auto owned = [&] {
        // The test reads current state each time it is called. Body must be tested for itself,
        // because two null bodies would compare equal.
        return !_disposed && run == _combineRun && body && _body.Get() == body.Get() && combined;
    };
    if (!owned()) {
        Engine::Debug::LogWarning("CharacterModel.Combine: the body changed meanwhile; combine dropped");
        FailCombine(onCombinedHandler, body.Get());
        co_return;
    }
    RefreshAccessory(-1, false);
    IMeshCombiner* meshCombiner = settings->MeshCombiner();
    CombinedMeshInfo merged;
    if (meshCombiner) merged = meshCombiner->Combine(meshInfos, _combinedMesh);
    AvatarInfo* avatarInfo = _avatarInfo.Get();
    std::optional<std::vector<Engine::Transform*>> bones;
    if (merged.Mesh && avatarInfo) bones = avatarInfo->GetBoneArray(body.Get(), merged.UsedBones);
    // A missing avatar info or an unresolved bone array ends here too, under the second message.
    // Bones are resolved before the renderer's bone list is touched.
    if (!meshCombiner || !merged.Mesh || !bones) {
        Engine::Debug::LogError(!meshCombiner
                                    ? "CharacterModel.Combine: no mesh combiner is configured"
                                    : "CharacterModel.Combine: the part meshes could not be combined");
        RefreshAccessory(-1, true);
        FailCombine(onCombinedHandler, body.Get());
        co_return;
    }
    if (SkinnedMeshRenderer* face = expression.Get()) {
        // Each merged vertex gets a UV2, zero outside the expression part. With parts of 100, 40
        // and 60 vertices and the second as expression, offset is 100 and entries 100 to 139 are
        // filled. This relies on the combiner laying meshes end to end in _partModels order.
        std::vector<Engine::Vector2> uv2(merged.Mesh->vertexCount(), Engine::Vector2{0, 0});
        size_t offset = 0;
        for (size_t p = 0; p < _partModels.size(); ++p) {
            MeshInfo* info = meshInfos[p];
            Engine::Mesh* mesh = info ? info->mesh.Get() : nullptr;
            if (!mesh) continue;
            const auto& uv = mesh->uv();
            if (_partModels[p]->Settings().RendererName() == expressionName)
                for (size_t v = 0; v < uv.size() && offset + v < uv2.size(); ++v) uv2[offset + v] = uv[v];
            // The offset advances by vertex count, not by UV count, so a mesh with fewer UVs does
            // not shift the parts after it.
            offset += static_cast<size_t>(mesh->vertexCount());
        }
        merged.Mesh->SetUv2(std::move(uv2));
        if (Engine::Material* from = face->sharedMaterial()) {
            Engine::Material* to = _combinedMaterial.Get();
            const auto& ex = settings->ExpressionSettings();
            for (const auto& part : ex.PartSettings())
                if (auto v = from->GetVector(part.UVVariantName())) to->SetVector(part.UVVariantName(), *v);
            to->SetTexture(ex.MaskVariantName(), from->GetTexture(ex.MaskVariantName()));
            for (const std::string& name : ex.OtherVariantNames())
                to->SetTexture(name, from->GetTexture(name));
            if (auto f = from->GetFloat(ex.EnableVariantName())) to->SetFloat(ex.EnableVariantName(), *f);
            // Both branches are needed: the combined material is a copy that may already carry the
            // keyword, so a disabled keyword has to be switched off explicitly.
            if (from->IsKeywordEnabled(ex.EnableVariantName()))
                to->EnableKeyword(ex.EnableVariantName());
            else
                to->DisableKeyword(ex.EnableVariantName());
        }
    }
    co_yield nullptr;

    if (!owned()) {
        Engine::Debug::LogWarning("CharacterModel.Combine: the body changed meanwhile; combine dropped");
        FailCombine(onCombinedHandler, body.Get());
        co_return;
    }
    Engine::Material* material = _combinedMaterial.Get();
    for (size_t i = 0; i < shaders.size() && i < _combinedTextures.size(); ++i)
        material->SetTexture(shaders[i].VariantName(), _combinedTextures[i].Get());
    SkinnedMeshRenderer* renderer = combined.Get();
    renderer->gameObject()->SetActive(true);
    renderer->bones.clear();
    // The merged mesh's skin weights refer to bones by position, so the order GetBoneArray
    // returned must be kept.
    for (Engine::Transform* bone : *bones) renderer->bones.emplace_back(bone);
    renderer->sharedMesh = _combinedMesh.Get();
    renderer->localBounds = merged.LocalBound;
    renderer->rootBone = Extensions::Find(body->transform(), settings->AvatarRootBoneName(), true);
    renderer->SetSharedMaterial(material);
    // Only now that the combined look stands do the parts let go of their meshes and materials.
    for (auto& slot : _partModels) {
        // The keys are cleared before the notice, so keys that the handler sets are not wiped
        // afterwards.
        slot->SetModelKey(0);
        slot->SetMaterialKey(0);
    }
    Notices::Raise("onCombinedHandler", onCombinedHandler, body.Get(), renderer);
    // The handler may have disposed the model, changed its body or started another combine, so
    // ownership is tested once more. A standard exception from it is logged by Raise and does not
    // skip this line.
    if (owned()) RefreshAccessory(-1, true);
}

}  // namespace Kestrune::Character
