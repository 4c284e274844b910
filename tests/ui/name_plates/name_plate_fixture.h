/*
 * Builds the world that the name-plate tests run in and takes it down again. The constructor
 * registers types, writes content files, opens the catalog over them, waits for the resource
 * settings, and then starts the loader and makes the camera. Tests go on with MakeLayer for a
 * layer, Owner for something to register and PlatesArrived to wait for delivery. Much of this
 * state is static, so the destructor resets it for the next test.
 */
#pragma once
// The UI fixture with the name-plate types, the addressable loader over the content folder (so
// pooled plate templates arrive a few frames later), an orthographic main camera at the origin
// looking down +z over a 200 x 100 target (viewport x = world x / 16 + 0.5, y = world y / 8 + 0.5).
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"
#include "kestrune/resources/loading/addressable/register_types.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "kestrune/ui/hud_settings/hud_setting.h"
#include "kestrune/ui/name_plates/hud_manager.h"
#include "kestrune/ui/name_plates/kes_hud.h"
#include "kestrune/ui/name_plates/register_types.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {

class NamePlateFixture : public UiFixture {
protected:
    NamePlateFixture() {
        auto& types = Engine::TypeRegistry::Instance();
        // Registered before any content is read, because the files written below refer to types by
        // name.
        Resource::Pool::RegisterPoolTypes(types);
        Resource::RegisterLoadingTypes(types);
        HUD::RegisterUiNamePlatesTypes(types);
        MakeScreen();
        Write("ResourceSettings.asset", R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings",
            "fields": {"_assetLoaderType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Resource.AddressableLoader"},
                       "_appVersion": "1.0.0"}})");
        Write("Prefabs/BaseHUD.template", R"({"kind": "template", "objects": [{"id": 1, "name": "BaseHUD",
            "components": [{"type": "Engine.RectTransform"}]}]})");
        // Read by the mesh-plate tests (the catalog lists the folder once).
        Write("HUDSetting.asset", R"({"kind": "settings", "type": "Kestrune.HUD.HUDSetting", "fields": {
            "_heightOffset": 0, "_hudTemplateName": "Plate", "_cullDistance": 100, "_msgTextDefaultLocalScale": 0.5,
            "_viewDepthRange": [10, 110], "_canvasDepthRange": [0, 1],
            "_UnitScale": [2, 2, 2], "_noGuildNameOffset": 0.25,
            "_titleTextureTilingOffset": [1, 0.5, 0.1, 0.9]}})");
        Resource::AddressableCatalog::Set(&Catalog());
        Resource::ResourcePaths::IsPlaying = true;
        auto done = Resource::ResourceSettings::InitAsync(Catalog());
        // The settings name the loader type, so they must be ready before the loader is fetched.
        // This is EXPECT because ASSERT returns from the enclosing function, which a constructor
        // does not allow.
        EXPECT_TRUE(StepUntil([&] { return done.IsReady(); }));
        if (auto* loader =
                dynamic_cast<Resource::AddressableLoader*>(Resource::KesResource::Instance()->Loader()))
            loader->InitializeByLocal(nullptr);

        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->orthographic = true;
        // This is half the view height, so the view is 8 units high. The target's aspect of 200 /
        // 100 = 2 makes it 16 wide.
        camera->orthographicSize = 4;
        target = std::make_unique<Engine::RenderTexture>(200, 100);
        // The camera holds a plain pointer; the fixture owns the texture.
        camera->targetTexture = target.get();
    }
    // Clears what static members still hold, such as the pointer to this fixture's catalog, which
    // would otherwise dangle in the next test. The base fixture is destroyed after this body, so
    // its runtime is still there while the plates are removed.
    ~NamePlateFixture() override {
        KesHUD::RemoveAllHUD();
        HUD::HUDManager::RemoveAllHUD();
        HUD::HUDManager::SetTextureManager(nullptr);
        HUD::HUDSetting::Destroy();
        Resource::AddressableCatalog::Set(nullptr);
        Resource::ResourceSettings::Destroy();
    }

    // A started KesHUD layer of 1280 x 720 under the screen.
    KesHUD* MakeLayer() {
        Engine::GameObject* go = Box("KesHUD", nullptr, Engine::Rect(0, 0, 1280, 720));
        KesHUD* hud = go->AddComponent<KesHUD>();
        // Lets the component start. Start fixes some settings: a CullingDistance changed on the
        // returned layer has no effect.
        runtime.Step();
        return hud;
    }
    Engine::Transform* Owner(const std::string& name, Engine::Vector3 position) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go->transform();
    }
    // Steps until every registered KesHUD record has its plate.
    bool PlatesArrived() {
        // True at once when there are no records. A removed owner has no record, so its plate is
        // not waited for even if it is still on the way.
        return StepUntil([] {
            for (const auto& info : KesHUD::Records())
                if (!info->plateObject) return false;
            return true;
        });
    }

    Engine::Camera* camera = nullptr;
    std::unique_ptr<Engine::RenderTexture> target;
};

}  // namespace Kestrune::UI::Tests
