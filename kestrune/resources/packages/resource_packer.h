#pragma once
// Pluggable package packers and uploaders, created by type name from the resource settings.
#include <functional>
#include <string>

namespace Kestrune::Resource {

class PatchSettings;

// Turns a package path (destination false) or a contained path (destination true) into a full
// local path.
using PackagePathResolver = std::function<std::string(const std::string& path, bool destination)>;

class IResourcePacker {
public:
    virtual ~IResourcePacker() = default;
    // Build-time packing; does nothing in the client.
    virtual void Pack(PatchSettings& patchInfo) = 0;
    virtual void Unpack(const std::string& inputPath, const PackagePathResolver& resolver, bool compress,
                        bool removePack) = 0;
};

class IResourceUploader {
public:
    virtual ~IResourceUploader() = default;
    virtual void Upload(PatchSettings& patchInfo) = 0;
};

class ResourceUploader final : public IResourceUploader {
public:
    void Upload(PatchSettings&) override {}
};

}  // namespace Kestrune::Resource
