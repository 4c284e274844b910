#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/io/text_encoding.h"
#include "kestrune/resources/bindings/resource_bindings_parts.h"
#include "kestrune/resources/bindings/script_values.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/facade/register_types.h"

namespace Kestrune::Resource {
namespace {
using Engine::Script::Bind;
using Engine::Script::Bytes;
using Engine::Script::LuaFunction;
using Engine::Script::LuaTable;
using Encoding = std::optional<IO::TextEncoding>;
using K = KesResource;

const IO::TextEncoding* EncodingOf(const Encoding& e) { return e ? &*e : nullptr; }

void BindState(Bind<K>& b) {
    b.StaticProperty("PersistentDataPath", [] { return K::PersistentDataPath(); })
        .StaticProperty("OriginalPersistentDataPath", [] { return K::OriginalPersistentDataPath(); })
        .StaticProperty("DataPath", [] { return K::DataPath(); })
        .StaticProperty("Workspace", [] { return K::Workspace(); })
        .StaticProperty("PlatformName", [] { return K::PlatformName(); })
        .StaticProperty("LocalURL", [] { return K::LocalURL(); })
        .StaticProperty("IsPlaying", [] { return K::IsPlaying(); })
        .StaticProperty("PathInitialized", [] { return K::PathInitialized(); })
        .StaticProperty("LocalVersion", [] { return K::LocalVersion(); }, [](std::string v) { K::SetLocalVersion(std::move(v)); })
        .StaticField("BeingPatch", &K::BeingPatch)
        .StaticField("PatchErrorCallback", &K::PatchErrorCallback)
        .StaticField("DownloadSizeCallback", &K::DownloadSizeCallback)
        .StaticField("ProgressRate", &K::ProgressRate)
        .StaticField("VersionCheckCallback", &K::VersionCheckCallback)
        .StaticField("ResourcePatchedEvent", &K::ResourcePatchedEvent)
        .StaticField("Complete", &K::Complete)
        .StaticField("LoginVersionCheckSuccess", &K::LoginVersionCheckSuccess)
        .Field("VersionChecked", &K::VersionChecked)
        .Field("ResourcePatched", &K::ResourcePatched)
        .Field("Initialized", &K::Initialized);
}

void BindOperations(Bind<K>& b) {
    b.Static("InitializePath", [] { K::InitializePath(); })
        .Method("Initialize", &K::Initialize)
        .Method("VersionCheckNoDoPatch", &K::VersionCheckNoDoPatch)
        .Method("ResourcePatch", &K::ResourcePatch)
        .Method("DeleteResourceList", &K::DeleteResourceList)
        .StaticProperty("GetTimeout", [] { return K::GetTimeout(); })
        .StaticProperty("DownloadTimeout", [] { return K::DownloadTimeout(); })
        .Static("Load", [](const std::string& name, const ResourceUser& user, const LuaFunction& load) {
            return K::Load(name, user, ToHandler(load));
        })
        .Static("Load", [](const std::string& name, const ResourceUser& user, const LuaFunction& load,
                           const LuaFunction& unload) { return K::Load(name, user, ToHandler(load), ToHandler(unload)); })
        .Static("Load", [](const std::string& name, const ResourceUser& user, const LuaFunction& load,
                           const LuaFunction& unload, const LuaTable& args) {
            return K::Load(name, user, ToHandler(load), ToHandler(unload), ToArgs(args));
        })
        .Static("Unload", [](const std::string& name, const ResourceUser& user) { K::Unload(name, user); });
}

void BindAddresses(Bind<K>& b) {
    b.Static("GetLocalUrl", [](const std::string& path, bool withPlatform) { return K::GetLocalUrl(path, withPlatform); })
        .Static("GetPersistentUrl", [](const std::string& path) { return K::GetPersistentUrl(path); })
        .Static("GetRemoteUrl", [](const std::string& path, bool withVersion, bool withPlatform) {
            return K::GetRemoteUrl(path, withVersion, withPlatform);
        })
        .Static("GetRemoteOriginalUrl", [](const std::string& path, bool withPlatform) {
            return K::GetRemoteOriginalUrl(path, withPlatform);
        })
        .Static("GetLocalResourceUrl", [](const std::string& key, const std::string& path) {
            return K::GetLocalResourceUrl(key, path);
        })
        .Static("GetResourceUrl", [](const std::string& key, const std::string& path, bool fromStreamingAssets) {
            return K::GetResourceUrl(key, path, fromStreamingAssets);
        });
}

// The file shortcuts of one location.
void BindFiles(Bind<K>& b, const std::string& where, IOLocationType type) {
    b.Static("Read" + where + "Text", [type](const std::string& path, const Encoding& e) {
         return ResourceFiles::ReadText(type, path, EncodingOf(e));
     })
        .Static("Write" + where + "Text", [type](const std::string& path, const std::string& text, const Encoding& e) {
            ResourceFiles::WriteText(type, path, text, EncodingOf(e));
        })
        .Static("Read" + where + "File", [type](const std::string& path) -> std::optional<Bytes> {
            std::optional<std::vector<uint8_t>> bytes = ResourceFiles::ReadFile(type, path);
            if (!bytes) return std::nullopt;
            return Bytes(bytes->begin(), bytes->end());
        })
        .Static("Write" + where + "File", [type](const std::string& path, const Bytes& bytes) {
            ResourceFiles::WriteFile(type, path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        })
        .Static("Delet" + where + "File", [type](const std::string& path) { ResourceFiles::DeletFile(type, path); });
}

void BindResourceInfo(Engine::TypeRegistry& registry) {
    Bind<ResourceInfo>(registry)
        .Property("Name", [](const ResourceInfo& r) { return r.Name; })
        .Property("State", [](const ResourceInfo& r) { return static_cast<int32_t>(r.State); })
        .Property("Progress", [](const ResourceInfo& r) { return r.Progress(); })
        .Property("Resource", [](const ResourceInfo& r) { return r.Resource; });
}

}  // namespace

void RegisterKesResourceScriptBindings(Engine::TypeRegistry& registry) {
    RegisterFacadeTypes(registry);
    Engine::Script::BindEnum<VersionStatus>(registry);
    if (Bindings::BeginBinding<ResourceInfo>(registry, "Kestrune.Resource.ResourceInfo")) BindResourceInfo(registry);
    if (registry.Get<K>().script.holding != Engine::ScriptHolding::None) return;
    Bind<K> b(registry);
    BindState(b);
    BindOperations(b);
    BindAddresses(b);
    BindFiles(b, "Persistent", IOLocationType::Persistent);
    BindFiles(b, "Local", IOLocationType::Local);
    Bindings::BindInstance<K>(registry);
}

}  // namespace Kestrune::Resource
