#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kestrune/resources/packages/asset_utility.h"
#include "kestrune/resources/patcher/file_check.h"

namespace Kestrune::Resource {
namespace {
namespace fs = std::filesystem;

TEST(FileCheckTest, CrcTextMatchesTheAssetUtilityDigest) {
    const fs::path path = fs::temp_directory_path() / ("kes-file-check-" + std::to_string(::getpid()));
    std::mt19937 random(3);
    for (const size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(1000), size_t(262143),
                              size_t(262144), size_t(262161), size_t(600001)}) {
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(FileCrcText(path.string()), std::to_string(AssetUtility::GetCRC(bytes, 0, 0))) << size;
    }
    fs::remove(path);
    EXPECT_THROW(FileCrcText(path.string()), std::runtime_error);
}

}  // namespace
}  // namespace Kestrune::Resource
