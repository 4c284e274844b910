#pragma once
// Loaders of asset kinds ("text", "bytes", "settings", "template", "scene", ...), registered by
// kind name with the file extensions a folder catalog maps to them.
#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

struct AssetSource {
    std::string address;
    std::filesystem::path path;
    std::string kind;
};

// Assets already loaded for the one being built (its dependencies), by address.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    virtual Object* FindAsset(std::string_view address) const = 0;
};

class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    // Worker thread: reads and parses the file. Throws ContentError (or std::exception).
    virtual std::any Read(const AssetSource& source) const = 0;
    // Worker thread: addresses of the assets the payload refers to; they are loaded first.
    virtual std::vector<std::string> Dependencies(const std::any& payload) const { return {}; }
    // Main thread: makes the asset from the payload. Throws ContentError.
    virtual std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                          const AssetResolver& dependencies) const = 0;
};

class AssetLoaderRegistry {
public:
    static AssetLoaderRegistry& Instance();

    // Registers (or replaces) the loader of `kind`; `extensions` like ".txt" map folder files to it.
    void Register(std::string kind, std::shared_ptr<const AssetLoader> loader, std::vector<std::string> extensions = {});
    std::shared_ptr<const AssetLoader> Find(std::string_view kind) const;
    // The kind of a file by its extension; "" when no loader claims it.
    std::string KindOfExtension(std::string_view extension) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const AssetLoader>, std::less<>> loaders_;
    std::map<std::string, std::string, std::less<>> kindByExtension_;
};

}  // namespace Engine
