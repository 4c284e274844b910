#pragma once
// The package file: a little-endian table of contained paths and sizes followed by the bodies.
//   int32 (skipped) | int32 count N | N x { uint16 L | L bytes UTF-8 path | int32 size } | N bodies
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrune/resources/packages/resource_packer.h"

namespace Kestrune::Resource {

// A package that cannot be read (truncated, negative count or size, unsafe path) or written.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PackagePacker final : public IResourcePacker {
public:
    struct PackageContentInfo {
        std::string Path;
        int32_t Size = 0;
        std::vector<uint8_t> Bytes;  // not filled when unpacking
    };

    // The size of one table entry for a path: its UTF-8 byte count plus 6.
    static int GetHeaderSize(const std::string& name) { return static_cast<int>(name.size()) + 6; }

    // Reads the whole table of a package. Throws PackageError.
    static std::vector<PackageContentInfo> ReadTable(const std::string& packagePath);

    void Pack(PatchSettings&) override {}
    // Writes every contained file below the unpack folder (parent folders are created). The table
    // is checked first, so a bad package writes nothing; each file is written beside its target
    // and renamed over it. Throws PackageError and leaves the package in place on any failure.
    void Unpack(const std::string& inputPath, const PackagePathResolver& resolver, bool compress,
                bool removePack) override;
};

}  // namespace Kestrune::Resource
