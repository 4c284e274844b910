#pragma once
// Scene documents: {"kind": "scene", "name": "Start", "objects": [...]} (see object_document.h).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/object_document.h"

namespace Engine {

class AssetResolver;
class Scene;
class SceneManager;

// Parses a content document and checks its "kind". Throws ContentError naming `document`.
nlohmann::json ParseDocument(const std::string& text, const std::string& document, const char* kind);
nlohmann::json ReadDocumentFile(const std::string& path, const std::string& document, const char* kind);

// Builds the document into a new scene that is not loaded yet. On a fault the scene is removed
// again and ContentError is thrown.
Scene& BuildSceneDocument(const nlohmann::json& doc, const std::string& document, SceneManager& scenes,
                          int buildIndex, const AssetResolver& assets);

nlohmann::json WriteSceneDocument(const Scene& scene, const AssetAddressOf& addressOf = {});

}  // namespace Engine
