/*
 * Logs the part of each package line before the first "|" and can then delete the package; the
 * second packer here refuses to unpack.
 */
#include "kestrune/resources/packages/binary_packer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/log/debug.h"

namespace Kestrune::Resource {

void BinaryPacker::Unpack(const std::string& inputPath, const PackagePathResolver& resolver, bool, bool removePack) {
    const std::string path = resolver(inputPath, false);
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open package \"" + path + "\"");
        // A line without "|" is logged whole, since find then returns npos.
        std::string line;
        while (std::getline(in, line)) Engine::Debug::Log(line.substr(0, line.find('|')));
    }
    // The inner scope has closed the stream by now.
    if (removePack) std::filesystem::remove(path);
}

void AssetsPacker::Unpack(const std::string&, const PackagePathResolver&, bool, bool) {
    throw std::logic_error("AssetsPacker does not support Unpack");
}

}  // namespace Kestrune::Resource
