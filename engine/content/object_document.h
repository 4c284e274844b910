#pragma once
// The game-object part of a content document: the "objects" array shared by scenes and templates.
//   {"id": 1, "name": "Root", "active": true, "layer": 0, "tag": "Untagged", "parent": null,
//    "transform": {"id": 2, "position": [0,0,0], "rotation": [0,0,0,1], "scale": [1,1,1]},
//    "components": [{"id": 3, "type": "Kestrune.Core.Main", "enabled": true, "fields": {...}}]}
// Children follow the order of the array; "parent" names an object's local id.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class AssetResolver;
class GameObject;
class Object;
class Scene;

// The address of an asset that a saved document refers to; nullopt when it is not an asset.
using AssetAddressOf = std::function<std::optional<std::string>(const Object*)>;

// Creates the objects of `objects` as roots of `scene` (the caller discards the scene when this
// throws). Throws ContentError naming `document` and the JSON pointer of the fault.
// Returns the root objects in order.
std::vector<GameObject*> ReadObjects(const nlohmann::json& objects, const std::string& document, Scene& scene,
                                     const AssetResolver& assets, const std::string& pointer = "/objects");

// Writes the trees under `roots` depth first. Throws ContentError when a component's type is
// not registered or a reference leaves the document and is no asset.
nlohmann::json WriteObjects(const std::vector<GameObject*>& roots, const std::string& document,
                            const AssetAddressOf& addressOf = {});

// Every asset address referred to ({"asset": "..."}) anywhere under `j`, once each, in order.
std::vector<std::string> CollectAssetAddresses(const nlohmann::json& j);

}  // namespace Engine
