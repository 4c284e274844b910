/*
 * Runs the real resource client against a content server inside a test. The constructor writes a
 * settings asset derived from the tree, points the client at the local root and loads the asset;
 * Run then starts the facade and steps the runtime until it is initialized, something fails or
 * time is up. Settings, paths and callbacks are static, so two runners must not be alive at once.
 */
#include "tests/support/content_builder/patch_runner.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/facade/register_types.h"
#include "kestrune/resources/loading/core/resource_loader.h"
#include "kestrune/resources/patcher/register_types.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "kestrune/resources/versioncheck/register_types.h"

namespace Kestrune::Tests {
namespace fs = std::filesystem;
using namespace Kestrune::Resource;

namespace {

// Stands in for the asset loader so that a run can end after patching without opening bundles.
// Load returns null and calls neither handler.
class ReadyLoader final : public IResourceLoader {
public:
    std::vector<std::string> GetAssetKeyEnumerator() const override { return {}; }
    void Initialize(std::function<void()> done, InitializeErrorHandler) override {
        // Reports completion before Initialize returns, so no frame is needed for it.
        if (done) done();
    }
    std::shared_ptr<ResourceInfo> Load(const std::string&, const ResourceUser&, ResourceHandler, ResourceHandler,
                                       ResourceArgs) override {
        return nullptr;
    }
    void Unload(const std::string&, const ResourceUser&) override {}
    void Update() override {}
};

nlohmann::json TypeName(const char* name) { return {{"m_AssemblyName", "Kestrune"}, {"m_ClassName", name}}; }

}  // namespace

// Members are destroyed in reverse order, so the catalog goes before the pool, loaders and runtime
// it was built from.
struct PatchRunner::State {
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    std::unique_ptr<Engine::AssetCatalog> catalog;
    fs::path settingsFolder;
};

PatchRunner::PatchRunner(const ContentTree& tree, const std::string& serverUrl, const fs::path& localRoot)
    : state_(std::make_unique<State>()) {
    auto& types = Engine::TypeRegistry::Instance();
    // The asset refers to its types by name, so they are registered before it is loaded.
    RegisterFacadeTypes(types);
    RegisterVersionCheckTypes(types);
    RegisterPatcherTypes(types);
    Engine::RegisterContentLoaders(state_->loaders);
    // "/tmp/x" gives "/tmp/x.settings", a sibling folder, which keeps the asset out of the patched
    // files. A trailing slash on the root would put it inside.
    state_->settingsFolder = localRoot.string() + ".settings";
    fs::create_directories(state_->settingsFolder);
    fs::create_directories(localRoot);
    nlohmann::json fields = {{"_versionHandlerType", TypeName("Kestrune.Resource.VersionChecker")},
                             {"_assetPatcherType", TypeName("Kestrune.Resource.ResourcePatcher")},
                             {"_appVersion", tree.appVersion},
                             {"_remoteUrl", serverUrl},
                             {"_patchSettings", nlohmann::json::parse(PatchSettingsJson(tree))}};
    nlohmann::json asset = {{"kind", "settings"}, {"type", "Kestrune.Resource.ResourceSettings"}, {"fields", fields}};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // catalog is given the folder.
    std::ofstream(state_->settingsFolder / "ResourceSettings.asset") << asset.dump();
    state_->catalog = std::make_unique<Engine::AssetCatalog>(state_->runtime.scenes(), state_->runtime.executor(),
                                                             state_->pool, state_->loaders);
    state_->catalog->AddFolder(state_->settingsFolder);
    // These statics are set before the settings load and keep their values after the runner is
    // gone.
    ResourcePaths::IsPlaying = true;
    ResourcePaths::PlatformName = tree.platform;
    ResourcePaths::LocalURL = localRoot.string();
    ResourcePaths::PersistentDataPath = localRoot.string();
    ResourcePaths::PathInitialized = true;
    auto done = ResourceSettings::InitAsync(*state_->catalog);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !done.IsReady() && std::chrono::steady_clock::now() < until;) {
        state_->runtime.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Covers both a timeout and a failed load, since neither leaves an instance; the load's own
    // message is not passed on.
    if (!ResourceSettings::Loaded()) throw std::runtime_error("the resource settings did not load");
    // Has to happen before Run, which initializes the facade.
    ResourceSettings::Loaded()->SetAssetLoader(std::make_shared<ReadyLoader>());
}

PatchRunner::~PatchRunner() {
    // The patcher is reached through the settings, so it is aborted before they are destroyed.
    if (ResourceSettings* settings = ResourceSettings::Loaded())
        if (auto patcher = settings->AssetPatcher()) patcher->OnAbort();
    ResourceSettings::Destroy();
}

PatchRunResult PatchRunner::Run(std::chrono::milliseconds limit, std::function<bool()> until) {
    PatchRunResult result;
    KesResource* facade = KesResource::Instance();
    // The callbacks hold references to the local result, so they are cleared before returning; a
    // later call would otherwise write to a dead object.
    KesResource::PatchErrorCallback = [&](PatcherStatus status, const std::string& name) {
        result.errors.emplace_back(status, name);
    };
    KesResource::VersionCheckCallback = [&](const std::string&, const std::string&, VersionStatus status) {
        result.versionFailures.push_back(status);
    };
    KesResource::DownloadSizeCallback = [&](int64_t size) {
        result.downloadSizes.push_back(size);
        // Starts the patch as soon as the size is known, in place of a user's consent.
        KesResource::Instance()->ResourcePatch();
    };
    facade->Initialize();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The first error or version failure ends the run. The optional until is asked before each
    // frame, and running out of time does not throw: it shows as initialized being false with no
    // failures recorded.
    while (!facade->Initialized && result.errors.empty() && result.versionFailures.empty() &&
           !(until && until()) && std::chrono::steady_clock::now() < deadline) {
        state_->runtime.Step();
        ++result.frames;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    result.initialized = facade->Initialized;
    KesResource::PatchErrorCallback = nullptr;
    KesResource::VersionCheckCallback = nullptr;
    KesResource::DownloadSizeCallback = nullptr;
    return result;
}

}  // namespace Kestrune::Tests
