/*
 * Derives file names, folder paths, the encryption exclusion and the packer and uploader from a
 * patch entry's authored fields. The path getters share Expand, which takes variable values from
 * VariableValue and gives each template its own cache. The regex, packer and uploader are built on
 * first use and kept.
 */
#include "kestrune/resources/settings/patch_settings.h"

#include "kestrune/resources/packages/resource_packer.h"
#include "kestrune/resources/settings/regex.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {

std::string PatchSettings::ListFile() const {
    // Both "Lua" and "LuaList" give "LuaList.dat". The size test comes first so that the
    // subtraction cannot wrap for names under four characters.
    const bool endsWithList = _name.size() >= 4 && _name.compare(_name.size() - 4, 4, "List") == 0;
    return _name + (endsWithList ? ".dat" : "List.dat");
}

std::optional<std::string> PatchSettings::CheckList() const {
    if (_checkList.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return std::nullopt;
    return _checkList + "List.dat";
}

std::string PatchSettings::VariableValue(std::string_view id) const {
    // The entry's own name takes precedence; every other variable is left to ResourceSettings.
    if (id == "name") return _name;
    return ResourceSettings::VariableValue(id);
}

const std::string& PatchSettings::Expand(const std::string& source, ReplaceCache& cache) {
    return ExpandCached(source, cache, [this](std::string_view id) { return VariableValue(id); });
}

const std::string& PatchSettings::OutputRoot() { return Expand(_outputRoot, _outputRootCache); }
const std::string& PatchSettings::OutputDirectory() { return Expand(_outputDirectory, _outputDirectoryCache); }
const std::string& PatchSettings::UnpackDirectory() { return Expand(_unpackDirectory, _unpackDirectoryCache); }
const std::string& PatchSettings::InputPath() { return Expand(_inputPath, _inputPathCache); }

std::shared_ptr<const Regex> PatchSettings::ExcludeEncrypt() {
    if (_excludeEncryptPattern.empty()) return nullptr;
    if (!_excludeEncryptRegex || _excludeEncryptPatternCurrent != _excludeEncryptPattern) {
        _excludeEncryptRegex = std::make_shared<const Regex>(_excludeEncryptPattern);
        // Recorded only after the pattern compiled, so a pattern that throws is tried again on the
        // next call.
        _excludeEncryptPatternCurrent = _excludeEncryptPattern;
    }
    return _excludeEncryptRegex;
}

// Null until the type resolves, and tried again on each call. Once created, the object stays even
// if the type field changes.
std::shared_ptr<IResourcePacker> PatchSettings::Packer() { return CreateImplementation(_packerType, _packer); }
std::shared_ptr<IResourceUploader> PatchSettings::Uploader() { return CreateImplementation(_uploaderType, _uploader); }

}  // namespace Kestrune::Resource
