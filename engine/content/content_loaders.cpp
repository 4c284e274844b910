/*
 * Supplies the built-in loaders and registers them with their extensions. Work is split in two:
 * Read turns the file into a payload, a string or parsed JSON, and Build later makes the object
 * from it, with Dependencies run on JSON payloads in between to find what must be loaded first.
 * Settings are filled through the type registry, templates are built inside a scene of their own,
 * and scene documents are only parsed here, since their Build refuses.
 */
#include "engine/content/content_loaders.h"

#include <fstream>
#include <sstream>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/content/object_document.h"
#include "engine/content/scene_document.h"
#include "engine/content/settings_asset.h"
#include "engine/content/template_asset.h"
#include "engine/content/text_asset.h"
#include "engine/core/runtime.h"
#include "engine/types/field_codec.h"
#include "engine/types/type_registry.h"

namespace Engine {

using nlohmann::json;

namespace {

// Binary mode keeps the bytes unchanged, line endings included, which the "bytes" kind relies on.
std::string ReadFile(const AssetSource& source) {
    std::ifstream in(source.path, std::ios::binary);
    if (!in) throw ContentError(source.address, "", "cannot open \"" + source.path.string() + "\"");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TextLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override { return ReadFile(source); }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source, const AssetResolver&) const override {
        // Moves the text out of the payload instead of copying it, so a payload can be built from
        // only once.
        return std::make_unique<TextAsset>(source.path.stem().string(), std::any_cast<std::string&&>(std::move(payload)));
    }
};

// Shared reading for JSON kinds. The payload must hold exactly a json value, since Dependencies
// and the derived Build methods cast to that type and a mismatch throws std::bad_any_cast. The
// kind pointer is kept, not copied, so it must outlive the loader; string literals do.
class DocumentLoader : public AssetLoader {
public:
    explicit DocumentLoader(const char* kind) : kind_(kind) {}
    std::any Read(const AssetSource& source) const override {
        return ParseDocument(ReadFile(source), source.address, kind_);
    }
    std::vector<std::string> Dependencies(const std::any& payload) const override {
        return CollectAssetAddresses(std::any_cast<const json&>(payload));
    }

private:
    const char* kind_;
};

class AssetReadContext final : public ReadContext {
public:
    explicit AssetReadContext(const AssetResolver& assets) : assets_(assets) {}
    // Only looks up dependencies that were loaded beforehand; it never starts a load.
    Object* ResolveAsset(std::string_view address) override { return assets_.FindAsset(address); }

private:
    const AssetResolver& assets_;
};

class SettingsLoader final : public DocumentLoader {
public:
    SettingsLoader() : DocumentLoader("settings") {}
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                  const AssetResolver& assets) const override {
        const json& doc = std::any_cast<const json&>(payload);
        const std::string& document = source.address;
        // Unknown members are errors, so a misspelled "feilds" is reported instead of leaving the
        // asset with default values unnoticed.
        for (const auto& [key, value] : doc.items())
            if (key != "kind" && key != "type" && key != "name" && key != "fields")
                throw ContentError(document, "/" + key, "unknown member \"" + key + "\"");
        if (!doc.contains("type") || !doc["type"].is_string()) throw ContentError(document, "/type", "expected a type name");
        const std::string typeName = doc["type"].get<std::string>();
        TypeRegistry& registry = TypeRegistry::Instance();
        const TypeInfo* type = registry.Find(typeName);
        if (!type) throw ContentError(document, "/type", "unknown type \"" + typeName + "\"");
        // Null until RegisterContentTypes has registered the base type, and then every settings
        // document fails here. A type without a factory is refused too, because the next step
        // calls it.
        const TypeInfo* base = registry.Of<SettingsAsset>();
        if (!base || !type->IsA(*base) || !type->makeObject)
            throw ContentError(document, "/type", "\"" + typeName + "\" is not a settings asset type");
        std::unique_ptr<Object> asset = type->makeObject();
        // ReadFields works on an untyped pointer, so the Object pointer is first converted by the
        // type's own function; the two addresses may differ under multiple inheritance.
        void* self = type->fromObject(asset.get());
        if (doc.contains("fields")) {
            AssetReadContext ctx(assets);
            try {
                type->ReadFields(doc["fields"], self, ctx);
            } catch (const FieldError& e) {
                // Field paths start at the "fields" value; the prefix makes them pointers into the
                // whole document, so "/speed" becomes "/fields/speed".
                throw ContentError(document, "/fields" + e.Path(), e.Message());
            }
        }
        // Without a "name" member the file name is used: "Config/Audio.asset" gives "Audio".
        std::string name = source.path.stem().string();
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) throw ContentError(document, "/name", "expected a string");
            name = doc["name"].get<std::string>();
        }
        asset->SetName(name);
        return asset;
    }
};

// Registering this loader lets catalogs accept the "scene" kind and gives scene files the shared
// parsing and dependency scan.
class SceneLoader final : public DocumentLoader {
public:
    SceneLoader() : DocumentLoader("scene") {}
    std::unique_ptr<Object> Build(std::any&, const AssetSource& source, const AssetResolver&) const override {
        throw ContentError(source.address, "", "scenes are loaded as scenes, not as assets");
    }
};

class TemplateLoader final : public DocumentLoader {
public:
    TemplateLoader() : DocumentLoader("template") {}
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                  const AssetResolver& assets) const override {
        const json& doc = std::any_cast<const json&>(payload);
        const std::string& document = source.address;
        for (const auto& [key, value] : doc.items())
            if (key != "kind" && key != "objects")
                throw ContentError(document, "/" + key, "unknown member \"" + key + "\"");
        SceneManager& scenes = Runtime::Current().scenes();
        // The objects are read into a separate holder scene, which is handed to the template asset
        // together with the root.
        Scene& holder = scenes.CreateScene("template:" + document, -1, document);
        try {
            auto roots = ReadObjects(doc.contains("objects") ? doc["objects"] : json::array(), document, holder, assets);
            // A missing "objects" member is read as an empty array, so it meets the same check as
            // an explicit empty list.
            if (roots.size() != 1) throw ContentError(document, "/objects", "a template has exactly one root object");
            return std::make_unique<TemplateAsset>(source.path.stem().string(), holder, *roots.front());
        } catch (...) {
            // Any failure after the scene was created, including one while making the asset,
            // unloads it, so a failed build leaves no holder behind.
            scenes.UnloadScene(holder);
            throw;
        }
    }
};

}  // namespace

void RegisterContentLoaders(AssetLoaderRegistry& loaders) {
    // In a folder without a catalog file, a ".json" file is therefore plain text and is not
    // parsed.
    loaders.Register("text", std::make_shared<TextLoader>(), {".txt", ".json", ".lua", ".csv", ".xml"});
    loaders.Register("bytes", std::make_shared<TextLoader>(), {".bytes"});
    loaders.Register("settings", std::make_shared<SettingsLoader>(), {".asset"});
    loaders.Register("scene", std::make_shared<SceneLoader>(), {".scene"});
    loaders.Register("template", std::make_shared<TemplateLoader>(), {".template"});
    // A field referring to a game object (or a base of it) takes a template asset's root.
    FieldDetail::SetReferenceStandIn(typeid(TemplateAsset),
                                     [](Object& asset) -> Object* { return static_cast<TemplateAsset&>(asset).root(); });
}

// Must run before settings assets are built, since SettingsLoader looks up the base type
// registered here.
void RegisterContentTypes(TypeRegistry& types) {
    types.Register<SettingsAsset>("Engine.SettingsAsset");
    types.Register<TextAsset>("Engine.TextAsset");
}

}  // namespace Engine
