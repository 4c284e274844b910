/*
 * Makes the resource facade, its loader, the resource records and template assets callable from
 * Lua. RegisterKesResourceScriptBindings is the way in: it registers types and enums and runs one
 * helper per group, each adding script names through a Bind builder. The bound lambdas turn script
 * values into C++ ones, with ToHandler for functions and ToArgs for tables, and then forward to
 * KesResource, ResourceFiles, a loader or a record. Groups have their own guard, so a type that is
 * already bound does not stop the others from being bound.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/template_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/io/text_encoding.h"
#include "kestrune/resources/bindings/resource_bindings_parts.h"
#include "kestrune/resources/bindings/script_values.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/facade/register_types.h"
#include "kestrune/resources/loading/core/resource_loader.h"

namespace Kestrune::Resource {
namespace {
using Engine::Script::Bind;
using Engine::Script::Bytes;
using Engine::Script::LuaFunction;
using Engine::Script::LuaTable;
using Encoding = std::optional<IO::TextEncoding>;
using K = KesResource;

// The result points into the caller's optional, so it must not outlive that argument; the file
// lambdas use it within a single call. Null stands for a script that gave no encoding.
const IO::TextEncoding* EncodingOf(const Encoding& e) { return e ? &*e : nullptr; }

void BindState(Bind<K>& b) {
    // The getters are lambdas, so a script reads the current ResourcePaths value at each access,
    // and gets its own copy of a string. Values read before InitializePath has run are therefore
    // not yet filled in. LocalVersion alone has a setter here; the callbacks and flags below it
    // are bound as the variables themselves, so a script's assignment replaces the callback that
    // the facade raises.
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
    // Loader goes through SharedLoader, so a script holds shared ownership of the loader and the
    // first access may fetch it from the settings. Load is bound three times under one name, for
    // two, three and four or more trailing script values, because C++ default arguments are not
    // visible through a lambda.
    b.Static("InitializePath", [] { K::InitializePath(); })
        .Method("Initialize", &K::Initialize)
        .Method("VersionCheckNoDoPatch", &K::VersionCheckNoDoPatch)
        .Method("ResourcePatch", &K::ResourcePatch)
        .Method("DeleteResourceList", &K::DeleteResourceList)
        .Property("Loader", [](K& k) { return k.SharedLoader(); })
        .StaticProperty("GetTimeout", [] { return K::GetTimeout(); })
        .StaticProperty("DownloadTimeout", [] { return K::DownloadTimeout(); })
        .Static("Load", [](const std::string& name, const ResourceUser& user, const LuaFunction& load) {
            // The omitted unload handler and arguments fall back to the empty defaults of K::Load.
            return K::Load(name, user, ToHandler(load));
        })
        .Static("Load", [](const std::string& name, const ResourceUser& user, const LuaFunction& load,
                           const LuaFunction& unload) { return K::Load(name, user, ToHandler(load), ToHandler(unload)); })
        .Static("Load", [](const std::string& name, const ResourceUser& user, const LuaFunction& load,
                           const LuaFunction& unload, const LuaTable& args) {
            // The table is copied element by element into ResourceArgs here, so entries a script
            // adds to it after the call do not reach the handlers.
            return K::Load(name, user, ToHandler(load), ToHandler(unload), ToArgs(args));
        })
        .Static("Unload", [](const std::string& name, const ResourceUser& user) { K::Unload(name, user); });
}

void BindAddresses(Bind<K>& b) {
    // The lambdas accept std::string while the facade takes string_view; the views stay valid
    // because the strings live until the forwarded call returns its own std::string.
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
    // The location name is spliced into the script names: "Persistent" gives ReadPersistentText,
    // WritePersistentText, ReadPersistentFile, WritePersistentFile and DeletPersistentFile. The
    // spelling "Delet" matches the C++ methods, and scripts must use it too. The location type is
    // captured by value because the lambdas outlive this function's parameters.
    b.Static("Read" + where + "Text", [type](const std::string& path, const Encoding& e) {
         return ResourceFiles::ReadText(type, path, EncodingOf(e));
     })
        .Static("Write" + where + "Text", [type](const std::string& path, const std::string& text, const Encoding& e) {
            ResourceFiles::WriteText(type, path, text, EncodingOf(e));
        })
        .Static("Read" + where + "File", [type](const std::string& path) -> std::optional<Bytes> {
            std::optional<std::vector<uint8_t>> bytes = ResourceFiles::ReadFile(type, path);
            // No result stays distinct from an empty file: the first is passed on as nullopt, the
            // second as a Bytes value of length 0.
            if (!bytes) return std::nullopt;
            return Bytes(bytes->begin(), bytes->end());
        })
        .Static("Write" + where + "File", [type](const std::string& path, const Bytes& bytes) {
            ResourceFiles::WriteFile(type, path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        })
        .Static("Delet" + where + "File", [type](const std::string& path) { ResourceFiles::DeletFile(type, path); });
}

// Common path of the three script constructors. A constructor without an unload function passes a
// default LuaFunction, which goes through the same validity test in ToHandler as one given by a
// script.
std::shared_ptr<ResourceHandleInfo> Handle(const LuaFunction& load, const LuaFunction& unload, ResourceArgs args) {
    return std::make_shared<ResourceHandleInfo>(ToHandler(load), ToHandler(unload), std::move(args));
}

void BindResourceInfo(Engine::TypeRegistry& registry) {
    // ResourceHandleInfo is bound under the guard of ResourceInfo, since AddUser below takes such
    // a handle. It gets constructors only, so scripts can create and pass handles but read no
    // members through this binding.
    Bind<ResourceHandleInfo>(registry)
        .Ctor([](const LuaFunction& load) { return Handle(load, {}, {}); })
        .Ctor([](const LuaFunction& load, const LuaFunction& unload) { return Handle(load, unload, {}); })
        .Ctor([](const LuaFunction& load, const LuaFunction& unload, const LuaTable& args) {
            return Handle(load, unload, ToArgs(args));
        });
    // Name and Progress are read-only to scripts, while State and Resource can be assigned. Users
    // wraps a pointer to the live list just long enough for UserTable's Push to build a new Lua
    // table, so changing that table does not change the record; AddUser and RemoveUser do that.
    Bind<ResourceInfo>(registry)
        .Ctor([](const std::string& name) { return std::make_shared<ResourceInfo>(name); })
        .Property("Name", [](const ResourceInfo& r) { return r.Name; })
        .Property("State", [](const ResourceInfo& r) { return r.State; },
                  [](ResourceInfo& r, ResourceState state) { r.State = state; })
        .Property("Progress", [](const ResourceInfo& r) { return r.Progress(); })
        .Property("Resource", [](const ResourceInfo& r) { return r.Resource; },
                  [](ResourceInfo& r, ObjectArg resource) { r.Resource = resource.object; })
        .Property("Users", [](const ResourceInfo& r) { return UserTable{&r.Users}; })
        .Method("AddUser", [](ResourceInfo& r, const ResourceUser& user, const std::shared_ptr<ResourceHandleInfo>& handle) {
            // A missing handle is refused before the record is touched. The message says #3
            // because the record itself counts as argument 1 and the user as argument 2.
            if (!handle) throw Engine::Script::ArgError("bad argument #3 (ResourceHandleInfo expected, got nil)");
            r.AddUser(user, handle);
        })
        .Method("RemoveUser", [](ResourceInfo& r, const ResourceUser& user) { r.RemoveUser(user); });
}

void BindLoader(Engine::TypeRegistry& registry) {
    using L = IResourceLoader;
    // Gives scripts the loader interface directly, with the same three shapes of Load as the
    // facade. Calls made here go to the loader object the script holds and do not look up the
    // configured one again.
    Bind<L>(registry)
        .Method("GetAssetKeyEnumerator", [](const L& l) { return l.GetAssetKeyEnumerator(); })
        .Method("Initialize", [](L& l, const LuaFunction& onInitialized) {
            // The function is captured by value so that it is still there if the loader calls back
            // after this method has returned. Validity is tested when the callback fires, which
            // lets a script pass no function.
            l.Initialize([onInitialized] {
                if (onInitialized.Valid()) onInitialized.Call();
            });
        })
        .Method("Load", [](L& l, const std::string& name, const ResourceUser& user, const LuaFunction& load) {
            // Unload handler and arguments are passed as explicit empties, so this form behaves
            // like the longer ones with nothing to notify.
            return l.Load(name, user, ToHandler(load), {}, {});
        })
        .Method("Load", [](L& l, const std::string& name, const ResourceUser& user, const LuaFunction& load,
                           const LuaFunction& unload) { return l.Load(name, user, ToHandler(load), ToHandler(unload), {}); })
        .Method("Load", [](L& l, const std::string& name, const ResourceUser& user, const LuaFunction& load,
                           const LuaFunction& unload, const LuaTable& args) {
            return l.Load(name, user, ToHandler(load), ToHandler(unload), ToArgs(args));
        })
        .Method("Unload", [](L& l, const std::string& name, const ResourceUser& user) { l.Unload(name, user); })
        .Method("Update", &L::Update);
}

// A loaded template asset reaches scripts as itself: Engine.Object.Instantiate copies its root.
void BindTemplateAsset(Engine::TypeRegistry& registry) {
    using Engine::GameObject;
    using Engine::TemplateAsset;
    using Engine::Transform;
    // Registering Engine::Object as the base lets a template be treated as an engine object by the
    // type system.
    registry.Register<TemplateAsset, Engine::Object>("Engine.TemplateAsset");
    // This guard also covers the Instantiate overloads below: they are added to Engine::Object,
    // and without the early return a second call on the same registry would add them again.
    if (registry.Get<TemplateAsset>().script.holding != Engine::ScriptHolding::None) return;
    Bind<TemplateAsset>(registry).Property("root", &TemplateAsset::root);
    // Every overload takes its root through this lambda, so Engine::Instantiate is never handed a
    // reference made from a null pointer. It captures nothing and is copied into each overload,
    // which keeps it usable after this function returns.
    auto rootOf = [](const TemplateAsset& t) -> GameObject& {
        GameObject* root = t.root();
        if (!root) throw std::invalid_argument("the template " + t.name() + " has no root object");
        return *root;
    };
    // The overloads differ in count and in the type of the second argument: a Transform selects
    // the parent forms, a Vector3 the position and rotation forms.
    Bind<Engine::Object>(registry)
        .Static("Instantiate", [rootOf](TemplateAsset& original) { return Engine::Instantiate(rootOf(original)); })
        .Static("Instantiate", [rootOf](TemplateAsset& original, Transform* parent) {
            return Engine::Instantiate(rootOf(original), parent);
        })
        .Static("Instantiate", [rootOf](TemplateAsset& original, Transform* parent, bool worldPositionStays) {
            return Engine::Instantiate(rootOf(original), parent, worldPositionStays);
        })
        .Static("Instantiate", [rootOf](TemplateAsset& original, Engine::Vector3 position, Engine::Quaternion rotation) {
            return Engine::Instantiate(rootOf(original), position, rotation);
        })
        .Static("Instantiate", [rootOf](TemplateAsset& original, Engine::Vector3 position, Engine::Quaternion rotation,
                                        Transform* parent) {
            return Engine::Instantiate(rootOf(original), position, rotation, parent);
        });
}

}  // namespace

void RegisterKesResourceScriptBindings(Engine::TypeRegistry& registry) {
    // The facade types come first because the code below looks up KesResource with registry.Get
    // and reads its script holding.
    RegisterFacadeTypes(registry);
    Engine::Script::BindEnum<VersionStatus>(registry);
    // The enum may already be registered by other code; its values and script binding are then
    // left as they are.
    if (registry.Of<ResourceState>() == nullptr) {
        registry.RegisterEnum<ResourceState>("Kestrune.Resource.ResourceState")
            .Value("New", ResourceState::New)
            .Value("Loading", ResourceState::Loading)
            .Value("Loaded", ResourceState::Loaded)
            .Value("Disposing", ResourceState::Disposing)
            .Value("Disposed", ResourceState::Disposed);
        Engine::Script::BindEnum<ResourceState>(registry);
    }
    // Must precede BindResourceInfo, which opens a Bind on this type and has no registration of
    // its own for it.
    registry.Register<ResourceHandleInfo>("Kestrune.Resource.ResourceHandleInfo");
    if (Bindings::BeginBinding<ResourceInfo>(registry, "Kestrune.Resource.ResourceInfo")) BindResourceInfo(registry);
    if (Bindings::BeginBinding<IResourceLoader>(registry, "Kestrune.Resource.IResourceLoader")) BindLoader(registry);
    BindTemplateAsset(registry);
    // Sits after the other groups on purpose of order: returning here skips the KesResource
    // members alone, while records, loader and templates have already been handled.
    if (registry.Get<K>().script.holding != Engine::ScriptHolding::None) return;
    Bind<K> b(registry);
    BindState(b);
    BindOperations(b);
    BindAddresses(b);
    // Two calls with different names and location types yield ten file functions, five per
    // location.
    BindFiles(b, "Persistent", IOLocationType::Persistent);
    BindFiles(b, "Local", IOLocationType::Local);
    Bindings::BindInstance<K>(registry);
}

}  // namespace Kestrune::Resource
