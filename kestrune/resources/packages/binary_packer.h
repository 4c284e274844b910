#pragma once
// Logs the listed paths of a binaries package; extracts nothing.
#include "kestrune/resources/packages/resource_packer.h"

namespace Kestrune::Resource {

class BinaryPacker final : public IResourcePacker {
public:
    void Pack(PatchSettings&) override {}
    void Unpack(const std::string& inputPath, const PackagePathResolver& resolver, bool compress,
                bool removePack) override;
};

// Unpacking is not supported by this packer: every call throws std::logic_error.
class AssetsPacker final : public IResourcePacker {
public:
    void Pack(PatchSettings&) override {}
    void Unpack(const std::string& inputPath, const PackagePathResolver& resolver, bool compress,
                bool removePack) override;
};

}  // namespace Kestrune::Resource
