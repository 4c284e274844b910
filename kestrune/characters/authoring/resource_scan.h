#pragma once
// The authoring screen's scan of the content project's source folders: every file under a
// configured folder (recursively) is matched by file name against the character settings'
// patterns, giving the keys the screen's dropdowns offer. Keys are the matched text (zero
// padding kept), sorted, each once. A pattern that is not a valid expression or a folder that
// cannot be read is logged as a warning and gives no keys.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kestrune/characters/settings/character_settings.h"

namespace Kestrune::Character::Authoring {

// Model key -> material keys.
using ModelKeys = std::map<std::string, std::set<std::string>>;

struct ScannedResources {
    std::map<std::string, std::set<std::string>> avatars;  // avatar key -> animator keys
    ModelKeys combinedModels;
    std::set<std::string> expressions;
    std::vector<ModelKeys> parts;        // one per part setting
    std::vector<ModelKeys> accessories;  // one per accessory setting
};

// Scans the folders the settings name, each taken under `projectRoot`.
ScannedResources ScanResources(const CharacterSettings& settings, const std::filesystem::path& projectRoot);

// Models under `folder` whose file name matches `modelPattern` (key: group 1), each with the
// group 2 of every file in its own folder that matches `materialPattern`.
ModelKeys ScanModels(const std::filesystem::path& folder, const std::string& modelPattern,
                     const std::string& materialPattern);

// Regular files under `folder`, recursively, in path order; none when it is not a folder.
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder);

}  // namespace Kestrune::Character::Authoring
