/*
 * Moves scenes between JSON documents and the scene manager. Text is parsed and its kind checked
 * before a scene is built from it, and the object array itself is handled by ReadObjects and
 * WriteObjects.
 */
#include "engine/content/scene_document.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace Engine {

using nlohmann::json;

json ParseDocument(const std::string& text, const std::string& document, const char* kind) {
    // With exceptions turned off, the parser returns a discarded value on bad input, which is then
    // reported as a ContentError.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw ContentError(document, "", "not valid JSON");
    if (!doc.is_object()) throw ContentError(document, "", "expected a JSON object");
    if (!doc.contains("kind") || doc["kind"] != kind)
        throw ContentError(document, "/kind", std::string("expected \"") + kind + "\"");
    return doc;
}

json ReadDocumentFile(const std::string& path, const std::string& document, const char* kind) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(document, "", "cannot open \"" + path + "\"");
    std::stringstream text;
    // An empty file yields empty text, which fails in ParseDocument as invalid JSON.
    text << in.rdbuf();
    return ParseDocument(text.str(), document, kind);
}

Scene& BuildSceneDocument(const json& doc, const std::string& document, SceneManager& scenes, int buildIndex,
                          const AssetResolver& assets) {
    // The file name is the fallback: "levels/Start.scene" gives "Start".
    std::string name = std::filesystem::path(document).stem().string();
    if (doc.contains("name")) {
        if (!doc["name"].is_string()) throw ContentError(document, "/name", "expected a string");
        name = doc["name"].get<std::string>();
    }
    // Top-level faults are found before CreateScene, so they leave no scene to remove.
    for (const auto& [key, value] : doc.items())
        if (key != "kind" && key != "name" && key != "objects")
            throw ContentError(document, "/" + key, "unknown member \"" + key + "\"");
    Scene& scene = scenes.CreateScene(name, buildIndex, document);
    try {
        // The conditional yields a temporary array that lives until the call returns, long enough
        // for the pointers ReadObjects keeps into it.
        ReadObjects(doc.contains("objects") ? doc["objects"] : json::array(), document, scene, assets);
    } catch (...) {
        // Catches every exception type, so no half-built scene stays behind, and rethrows the
        // original.
        scenes.UnloadScene(scene);
        throw;
    }
    return scene;
}

json WriteSceneDocument(const Scene& scene, const AssetAddressOf& addressOf) {
    return {{"kind", "scene"},
            {"name", scene.name()},
            {"objects", WriteObjects(scene.GetRootGameObjects(), scene.path().empty() ? scene.name() : scene.path(), addressOf)}};
}

}  // namespace Engine
