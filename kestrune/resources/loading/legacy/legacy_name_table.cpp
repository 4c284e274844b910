/*
 * Builds the lookup from asset names and bundle keys to shared, immutable bundle records. Build
 * starts from an empty table, and _names grows only when _byName accepts a new name, so both hold
 * the same entries.
 */
#include "kestrune/resources/loading/legacy/legacy_name_table.h"

#include <filesystem>

#include "engine/log/debug.h"

namespace Kestrune::Resource {

std::string LegacyNameTable::NameOfPath(const std::string& path) {
    // Only the last extension goes: "ui/icon.v2.png" becomes "icon.v2".
    return std::filesystem::path(path).stem().string();
}

void LegacyNameTable::Clear() {
    _byName.clear();
    _names.clear();
}

void LegacyNameTable::Build(const LocalResourceContainer& list) {
    Clear();
    for (const auto& [key, record] : list.ResourceInfos) {
        auto bundle = std::make_shared<const BundleInfo>(record);
        for (const std::string& path : bundle->Assets) {
            std::string name = NameOfPath(path);
            // The map gets a copy, as _names takes the string itself below.
            if (!_byName.emplace(name, bundle).second) {
                Engine::Debug::LogError("發現重複資源 !! " + path);
                continue;
            }
            _names.push_back(std::move(name));
        }
        if (_byName.emplace(key, bundle).second) _names.push_back(key);
    }
}

std::shared_ptr<const BundleInfo> LegacyNameTable::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

}  // namespace Kestrune::Resource
