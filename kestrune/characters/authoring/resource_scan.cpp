#include "kestrune/characters/authoring/resource_scan.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <system_error>

#include "engine/log/debug.h"

namespace Kestrune::Character::Authoring {
namespace {

std::optional<std::regex> Compile(const std::string& pattern) {
    try {
        return std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        Engine::Debug::LogWarning("CharacterMaker: the pattern \"" + pattern +
                                  "\" is not valid: " + e.what());
        return std::nullopt;
    }
}

// Group `group` of the file name's match, when it matches and has that group.
std::optional<std::string> Group(const std::regex& pattern, const std::filesystem::path& file, size_t group) {
    const std::string name = file.filename().string();
    std::smatch match;
    if (!std::regex_search(name, match, pattern) || match.size() <= group || !match[group].matched)
        return std::nullopt;
    return match[group].str();
}

}  // namespace

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return files;
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error)) files.push_back(it->path());
    if (error)
        Engine::Debug::LogWarning("CharacterMaker: cannot read " + folder.string() + ": " + error.message());
    std::sort(files.begin(), files.end());
    return files;
}

ModelKeys ScanModels(const std::filesystem::path& folder, const std::string& modelPattern,
                     const std::string& materialPattern) {
    ModelKeys models;
    const auto model = Compile(modelPattern);
    const auto material = Compile(materialPattern);
    if (!model || !material) return models;
    for (const std::filesystem::path& file : FilesUnder(folder)) {
        const auto key = Group(*model, file, 1);
        if (!key) continue;
        std::set<std::string>& materials = models[*key];
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
            if (!entry.is_regular_file(error)) continue;
            if (const auto materialKey = Group(*material, entry.path(), 2)) materials.insert(*materialKey);
        }
    }
    return models;
}

ScannedResources ScanResources(const CharacterSettings& settings, const std::filesystem::path& projectRoot) {
    ScannedResources scanned;
    if (const auto avatar = Compile(settings.AvatarFbxPattern()))
        for (const std::filesystem::path& file : FilesUnder(projectRoot / settings.AvatarInputPath()))
            if (const auto key = Group(*avatar, file, 1)) scanned.avatars[*key];
    if (const auto animator = Compile(settings.AnimatorKeyPattern()))
        for (const std::filesystem::path& file : FilesUnder(projectRoot / settings.AnimatorInputPath())) {
            const auto avatarKey = Group(*animator, file, 1);
            const auto animatorKey = Group(*animator, file, 2);
            if (!avatarKey || !animatorKey) continue;
            if (auto it = scanned.avatars.find(*avatarKey); it != scanned.avatars.end())
                it->second.insert(*animatorKey);
        }

    const CombineModelSettings& combine = settings.CombineSettings();
    scanned.combinedModels =
        ScanModels(projectRoot / combine.InputPath(), combine.FbxPattern(), combine.MaterialPattern());

    const ExpressionSettings& expression = settings.ExpressionSettings();
    if (const auto texture = Compile(expression.TexturePattern()))
        for (const std::filesystem::path& file : FilesUnder(projectRoot / expression.InputPath()))
            if (const auto key = Group(*texture, file, 1)) scanned.expressions.insert(*key);

    for (const PartModelSettings& part : settings.PartSettings())
        scanned.parts.push_back(
            ScanModels(projectRoot / part.InputPath(), part.FbxPattern(), part.MaterialPattern()));
    for (const AccessoryModelSettings& accessory : settings.AccessorySettings())
        scanned.accessories.push_back(ScanModels(projectRoot / accessory.InputPath(), accessory.FbxPattern(),
                                                 accessory.MaterialPattern()));
    return scanned;
}

}  // namespace Kestrune::Character::Authoring
