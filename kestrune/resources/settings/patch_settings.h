#pragma once
// One patch entry of the resource settings and the folder templates of one platform.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/types/serialized_type.h"
#include "kestrune/resources/settings/variable_expansion.h"

namespace Kestrune::Resource {

class IResourcePacker;
class IResourceUploader;
class Regex;

enum class PatchContent : int32_t { Lists = 0, Binaries = 1, Packages = 2, AssetList = 3, Assets = 4 };

class PatchSettings {
public:
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    PatchContent GetPatchContent() const { return _patchContet; }
    bool Encrypt() const { return _encrypt; }
    bool Compress() const { return _compress; }
    bool UnPack() const { return _unPack; }

    // Name + ".dat" when Name ends with "List", else Name + "List.dat".
    std::string ListFile() const;
    // None when the check list is empty or white space; else it followed by "List.dat".
    std::optional<std::string> CheckList() const;

    // The templates expanded with the entry's variables ("name" is the entry's name).
    const std::string& OutputRoot();
    const std::string& OutputDirectory();
    const std::string& UnpackDirectory();
    const std::string& InputPath();
    // None for an empty pattern; rebuilt only when the pattern text changed. Throws
    // std::invalid_argument for a pattern that does not compile.
    std::shared_ptr<const Regex> ExcludeEncrypt();

    std::shared_ptr<IResourcePacker> Packer();
    std::shared_ptr<IResourceUploader> Uploader();

    // The value of a variable in this entry's templates.
    std::string VariableValue(std::string_view id) const;

    // Authored fields.
    std::string _name;
    std::string _inputPath;
    std::vector<std::string> _inputPatterns;
    std::string _outputRoot = "{name}";
    std::string _outputDirectory;
    PatchContent _patchContet = PatchContent::Packages;
    bool _encrypt = false;
    std::string _excludeEncryptPattern;
    bool _compress = false;
    bool _unPack = false;
    std::string _unpackDirectory;
    Engine::SerializedType _packerType;
    Engine::SerializedType _uploaderType;
    std::string _checkList;

private:
    const std::string& Expand(const std::string& source, ReplaceCache& cache);

    ReplaceCache _outputRootCache;
    ReplaceCache _outputDirectoryCache;
    ReplaceCache _unpackDirectoryCache;
    ReplaceCache _inputPathCache;
    std::shared_ptr<const Regex> _excludeEncryptRegex;
    std::string _excludeEncryptPatternCurrent;
    std::shared_ptr<IResourcePacker> _packer;
    std::shared_ptr<IResourceUploader> _uploader;
};

class PathSettings {
public:
    Engine::RuntimePlatform Platform() const { return _platform; }
    const std::string& LocalPath() const { return _localPath; }
    const std::string& PersistentPath() const { return _persistentPath; }

    Engine::RuntimePlatform _platform = Engine::RuntimePlatform::LinuxPlayer;
    std::string _localPath;
    std::string _persistentPath;
};

// Creates (once it resolves) and keeps an implementation named by a SerializedType.
template <class I>
std::shared_ptr<I> CreateImplementation(const Engine::SerializedType& type, std::shared_ptr<I>& kept);

}  // namespace Kestrune::Resource

#include "engine/types/type_registry.h"

namespace Kestrune::Resource {
template <class I>
std::shared_ptr<I> CreateImplementation(const Engine::SerializedType& type, std::shared_ptr<I>& kept) {
    if (kept) return kept;
    const Engine::TypeInfo* info = type.Value();
    if (!info) return nullptr;
    kept = Engine::TypeRegistry::Instance().CreateShared<I>(*info);
    return kept;
}
}  // namespace Kestrune::Resource
