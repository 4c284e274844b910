/*
 * Serves character tests with ready-made content and control over when resources arrive. SetUpWith
 * loads the settings, installs the fake loader and then builds templates whose names match what
 * the settings' formats produce. A model asks the loader by such a name; the loader keeps one
 * record per name, with its users, and answers within Load or leaves the name in a queue. Settle
 * alternates between answering that queue and running frames, and the user counts show afterwards
 * whether a model gave its resources back.
 */
#pragma once
// Appearance content built in code: a template scene with an avatar body (bones, a body-part
// renderer, a face renderer, an animator), a combined body, an accessory, part mesh infos,
// materials, controllers and an expression texture, all served by a fake loader that answers at
// once or when told. CharacterSettings come from a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/text/format.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/avatar/avatar_info.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "kestrune/resources/loading/core/resource_loader.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/pool_object.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/characters/combining/appearance_fixture.h"

namespace Kestrune::Character::Tests {

using Resource::ResourceArgs;
using Resource::ResourceHandleInfo;
using Resource::ResourceHandler;
using Resource::ResourceInfo;
using Resource::ResourceRef;
using Resource::ResourceState;
using Resource::ResourceUser;

// Answers from a name table, at once or on Flush; an unknown name is answered with no resource.
class FakeLoader final : public Resource::IResourceLoader {
public:
    std::vector<std::string> GetAssetKeyEnumerator() const override { return {}; }
    void Initialize(std::function<void()> done, Resource::InitializeErrorHandler) override {
        if (done) done();
    }
    std::shared_ptr<ResourceInfo> Load(const std::string& name, const ResourceUser& user,
                                       ResourceHandler load, ResourceHandler unload,
                                       ResourceArgs args) override {
        // Records are not erased when their users leave, so later loads of a name get the same
        // record.
        auto& record = records[name];
        if (!record) record = std::make_shared<ResourceInfo>(name);
        auto handle =
            std::make_shared<ResourceHandleInfo>(std::move(load), std::move(unload), std::move(args));
        ++loads;
        // A record already Loaded is answered at once even with answerAtOnce off. Resolving it
        // again looks the name up afresh, so an asset registered since then is found.
        if (record->State == ResourceState::Loaded || answerAtOnce) {
            Resolve(*record);
            if (record->Resource) {
                record->AddUser(user, handle);  // notifies at once
            } else {
                record->AddUser(user, handle);
                // With no resource the handler is called from here with an empty reference, so the
                // caller learns of the miss instead of waiting.
                handle->OnLoaded(name, ResourceRef{});
            }
        } else {
            record->State = ResourceState::Loading;
            // A user already waiting is not entered again, and its first handle stays. Two
            // different users of one name queue it twice, which Flush allows for.
            if (!record->HasUser(user)) {
                record->Users.emplace_back(user, handle);
                pending.push_back(name);
            }
        }
        return record;
    }
    // Unknown names are ignored. A name still queued stays in the queue, but Flush reaches just
    // the users left in the record.
    void Unload(const std::string& name, const ResourceUser& user) override {
        if (auto it = records.find(name); it != records.end()) it->second->RemoveUser(user);
    }
    void Update() override {}

    // Answers every load still waiting, oldest first.
    void Flush() {
        // The queue is emptied first: loads that a handler starts during this call land in the new
        // list and wait for the next Flush.
        auto names = std::move(pending);
        pending.clear();
        for (const std::string& name : names) {
            auto record = records[name];
            // A name queued by two users is answered to both on the first pass and skipped on the
            // second.
            if (record->State == ResourceState::Loaded) continue;
            Resolve(*record);
            // Handlers may add or remove users of this record, so the loop runs over a copy.
            auto users = record->Users;
            for (auto& [user, handle] : users)
                handle->OnLoaded(name, record->Resource ? ResourceRef{record, nullptr} : ResourceRef{});
        }
    }
    int UsersOf(const std::string& name) const {
        auto it = records.find(name);
        return it == records.end() ? 0 : static_cast<int>(it->second->Users.size());
    }
    bool HasUser(const std::string& name, const void* user) const {
        auto it = records.find(name);
        return it != records.end() && it->second->HasUser(ResourceUser(user));
    }
    // Users of every record that is not a pool's template.
    int ModelUsers() const {
        // A pool's hold on its template is not a model's, so it is left out; tests can then expect
        // 0 once their models are disposed.
        int n = 0;
        for (const auto& [name, record] : records)
            for (const auto& [user, handle] : record->Users)
                if (!dynamic_cast<const Resource::Pool::PoolObject*>(
                        static_cast<const Engine::Object*>(user.Identity())))
                    ++n;
        return n;
    }

    // A load hands out the object itself, so a test that edits an entry changes what its users
    // see.
    std::map<std::string, Engine::Ref<Engine::Object>> assets;
    std::map<std::string, std::shared_ptr<ResourceInfo>> records;
    std::vector<std::string> pending;
    // True answers inside Load, before it returns; false leaves new names pending until Flush.
    bool answerAtOnce = true;
    int loads = 0;

private:
    void Resolve(ResourceInfo& record) {
        // Loaded here means answered: an unknown name gets this state too, and its empty Resource
        // marks the miss.
        record.State = ResourceState::Loaded;
        if (auto it = assets.find(record.Name); it != assets.end()) record.Resource = it->second;
    }
};

// A run of members without enclosing braces, to be placed inside a settings document. Number
// formats pad with zeros: model 10 and material 1 give "BodyMat_00010_001". The 64 x 64 texture is
// split in two, the body taking x 0 to 32 and the face x 32 to 64.
inline constexpr const char* kModelSettings = R"(
    "_avatarInfoFormat": "Avatar_{0:000}_info",
    "_animatorNameFormat": "Avatar_{0:000}_wp{1}_controller",
    "_boneSettings": [{"_name": "root", "_transformName": "Bip01"}, {"_name": "hand", "_transformName": "Hand"}],
    "_colorSettings": [{"_name": "skin", "_variantName": "_SkinColor"}, {"_name": "hair", "_variantName": "_HairColor"}],
    "_shaderSettings": [{"_variantName": "_MainTex", "_textureSize": [64, 64]}],
    "_combineSettings": {"_modelNameFormat": "Combine_{0:00000}", "_materialNameFormat": "CombineMat_{0:00000}_{1:000}",
                         "_rendererName": "Combined"},
    "_partSettings": [
        {"_name": "Body", "_modelNameFormat": "Body_{0:00000}", "_materialNameFormat": "BodyMat_{0:00000}_{1:000}",
         "_rendererName": "Body", "_materialFloatSettings": [{"_parameter": "_Gloss", "_value": 0.5}],
         "_uvRects": [{"UVRectR": [0, 0, 32, 64], "UVRectG": [0, 0, 32, 64],
                       "UVRectB": [0, 0, 32, 64], "UVRectA": [0, 0, 32, 64]}]},
        {"_name": "Face", "_modelNameFormat": "Face_{0:00000}", "_materialNameFormat": "FaceMat_{0:00000}_{1:000}",
         "_rendererName": "Face",
         "_uvRects": [{"UVRectR": [32, 0, 32, 64], "UVRectG": [32, 0, 32, 64],
                       "UVRectB": [32, 0, 32, 64], "UVRectA": [32, 0, 32, 64]}]}],
    "_accessorySettings": [
        {"_name": "Weapon", "_modelNameFormat": "Weapon_{0:00000}", "_materialNameFormat": "WeaponMat_{0:00000}_{1:000}",
         "_parentSettings": [{"_parentBone": 1, "_position": [0, 0.5, 0], "_rotation": [0, 90, 0]}]}],
    "_expressionSettings": {"_rendererName": "Face", "_maskVariantName": "_Mask", "_enableVariantName": "_EXPRESSION",
                            "_textureNameFormat": "Expression_{0:00000}_e"},
    "_meshCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.SkinnedMeshCombiner"},
    "_textureCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.GLCombiner"})";

class ModelFixture : public AppearanceFixture {
protected:
    void SetUp() override { SetUpWith(kModelSettings); }
    // AppearanceFixture's set-up with these character settings and empty resource settings
    // loaded, the template scene and the parent made, and the content built.
    void SetUpWith(const std::string& characterSettings) {
        AppearanceFixture::SetUp();
        std::ofstream(folder / "ResourceSettings.asset")
            << R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings", "fields": {}})";
        // A failed ASSERT leaves just this function; GoogleTest then skips the test body because
        // the set-up failed fatally.
        ASSERT_NE(LoadSettings(characterSettings), nullptr);
        auto done = Resource::ResourceSettings::InitAsync(*catalog);
        WaitReady(done);
        ASSERT_NE(Resource::ResourceSettings::Loaded(), nullptr);
        Resource::ResourceSettings::Loaded()->SetAssetLoader(loader);
        templates = &runtime.scenes().CreateScene("Templates");
        parent = Engine::GameObject::Create("Character", scene);
        parent->SetLayer(5);
        BuildContent();
    }
    void TearDown() override {
        // Undone in reverse order: the resource settings go before the base fixture is torn down.
        Resource::ResourceSettings::Destroy();
        AppearanceFixture::TearDown();
    }

    // The runtime's lifecycle owns the object, and the returned pointer is borrowed. The name
    // serves both as the object's name and as the loader's key; a repeated name replaces the
    // earlier entry.
    template <class T>
    T* Adopt(std::unique_ptr<T> object, const std::string& name) {
        T* raw = runtime.lifecycle().Adopt(std::move(object));
        raw->SetName(name);
        loader->assets[name] = raw;
        return raw;
    }
    Engine::GameObject* Node(const std::string& name, Engine::GameObject* parentNode) {
        auto* go = Engine::GameObject::Create(name, templates);
        if (parentNode) go->transform()->SetParent(parentNode->transform(), false);
        return go;
    }
    // Makes loose triangles whose corners share one point and one uv, so tests can check counts
    // and channels but not shape. Six vertices give the triangles 0, 1, 2 and 3, 4, 5; a remainder
    // of one or two vertices stays outside any triangle. The mesh is owned by the runtime but not
    // entered in the loader's table.
    Engine::Mesh* QuadMesh(int vertices) {
        auto mesh = std::make_unique<Engine::Mesh>();
        std::vector<Engine::Vector3> v(vertices, Engine::Vector3{0, 1, 0});
        std::vector<Engine::Vector2> uv(vertices, Engine::Vector2{1, 1});
        std::vector<Engine::BoneWeight> w(vertices);
        // The full weight goes to the first influence, whose bone index keeps its default, so one
        // bind pose is enough.
        for (auto& bw : w) bw.weight0 = 1;
        std::vector<int> tris;
        for (int i = 0; i + 2 < vertices; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
        mesh->SetVertices(v);
        mesh->SetUv(uv);
        mesh->SetBoneWeights(w);
        mesh->SetBindposes({Engine::Matrix4x4::identity});
        mesh->SetTriangles(tris);
        return runtime.lifecycle().Adopt(std::move(mesh));
    }
    // Avatar 1 (body "Avatar_001" with bones Bip01 > Hand, renderers Body, Face and Combined, an
    // animator), avatar 2 sharing nothing; combined body 7; weapon 20; part meshes 10 and 11
    // (body), 30 (face); materials; controllers; expression 3.
    void BuildContent() {
        templateMaterial = runtime.lifecycle().Adopt(std::make_unique<Engine::Material>("Lit"));
        templateMaterial->SetName("BodyTemplateMat");
        for (int avatar : {1, 2}) {
            const std::string name = Engine::Strings::Format("Avatar_{0:000}", avatar);
            auto* body = Node(name, nullptr);
            body->AddComponent<Engine::Animator>();
            auto* bip = Node("Bip01", body);
            Node("Hand", bip);
            // These names must equal the _rendererName values in the settings.
            for (const char* r : {"Body", "Face", "Combined"}) {
                auto* node = Node(r, body);
                node->AddComponent<Engine::SkinnedMeshRenderer>()->SetSharedMaterial(templateMaterial);
            }
            auto info = std::make_unique<AvatarInfo>();
            AvatarInfo* avatarInfo = Adopt(std::move(info), name + "_info");
            // Runs once the body's nodes are in place, since the info is initialized from that
            // hierarchy.
            avatarInfo->Initialize(body);
            for (int wp : {0, 2}) {
                auto controller = std::make_unique<Engine::AnimatorController>();
                controller->parameters.push_back(
                    {"Speed", Engine::AnimatorControllerParameterType::Float, 0, 0, false});
                controller->parameters.push_back(
                    {"Jump", Engine::AnimatorControllerParameterType::Trigger, 0, 0, false});
                Adopt(std::move(controller),
                      Engine::Strings::Format("Avatar_{0:000}_wp{1}_controller", avatar, wp));
            }
        }
        auto* combined = Node("Combine_00007", nullptr);
        Node("Bip01", combined);
        Node("Combined", combined)->AddComponent<Engine::SkinnedMeshRenderer>();
        // Game objects are created straight into their scene, so they are entered in the table by
        // hand instead of through Adopt.
        loader->assets["Combine_00007"] = combined;
        auto* weapon = Node("Weapon_00020", nullptr);
        weapon->AddComponent<Engine::MeshRenderer>();
        loader->assets["Weapon_00020"] = weapon;
        for (auto [name, vertices] : {std::pair{"Body_00010", 6}, {"Body_00011", 9}, {"Face_00030", 3}}) {
            auto info = std::make_unique<MeshInfo>();
            info->mesh = QuadMesh(vertices);
            info->boneIndexes = {0};
            Adopt(std::move(info), name);
        }
        for (const char* name : {"BodyMat_00010_001", "BodyMat_00011_001", "BodyMat_00010_002",
                                 "FaceMat_00030_001", "WeaponMat_00020_001", "CombineMat_00007_001"})
            Adopt(std::make_unique<Engine::Material>("Lit"), name);
        auto texture = std::make_unique<Engine::Texture2D>(4, 4);
        Adopt(std::move(texture), "Expression_00003_e");
    }

    std::shared_ptr<CharacterModel> NewModel() {
        // The counter is shared by the models a test makes. The callback holds a pointer to the
        // fixture, so it must not be called after the fixture is gone.
        return KesCharacter::GetCharacterModel(parent->transform(), [this] { ++bodyChanges; });
    }
    // Frames until the service has updated and every answer bound (flushing a late loader).
    void Settle(int frames = 3) {
        // Each round answers first, so that the frame can use the answers; what the frame then
        // asks for waits for the next round, and the Flush after the loop serves the final frame.
        // With answerAtOnce on, the queue stays empty and the frames alone matter.
        for (int i = 0; i < frames; ++i) {
            loader->Flush();
            runtime.Step();
        }
        loader->Flush();
    }
    // Every pool has all its copies at home.
    ::testing::AssertionResult EveryCopyHome(const std::vector<std::string>& pools) {
        // A name for which no pool is found is passed over, so it does not fail the check.
        for (const std::string& name : pools)
            if (Resource::Pool::PoolObject* pool = Resource::Pool::KesPool::Find(name))
                if (static_cast<int>(pool->IdleCount()) != pool->PoolSize())
                    return ::testing::AssertionFailure()
                           << name << ": " << pool->IdleCount() << " of " << pool->PoolSize() << " at home";
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    Engine::Scene* templates = nullptr;
    Engine::GameObject* parent = nullptr;
    // One material shared by the renderers of both avatar bodies.
    Engine::Material* templateMaterial = nullptr;
    int bodyChanges = 0;
};

}  // namespace Kestrune::Character::Tests
