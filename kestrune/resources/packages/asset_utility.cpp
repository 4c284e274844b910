/*
 * Computes CRC-32 and MD5 digests of byte arrays and lists files or folders below a path. GetCRC
 * runs one CRC object over a range; the lookup table is built on first use and then shared. Both
 * listings append to the caller's vector without clearing it. They turn backslashes into slashes
 * only after the exclusion checks, so the sets must hold paths as the directory iterator yields
 * them.
 */
#include "kestrune/resources/packages/asset_utility.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Kestrune::Resource {
namespace fs = std::filesystem;

namespace {

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

const std::array<uint32_t, 256>& AssetUtility::CRC::Table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One step per bit, lowest first. For i = 0x80 seven shifts give 1, and the eighth
            // step yields 0xEDB88320, which becomes t[0x80].
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

void AssetUtility::CRC::Update(std::span<const uint8_t> bytes, int offset, int size) {
    // Negative values are refused before the casts, which would turn them into huge sizes.
    if (offset < 0 || size < 0 || static_cast<size_t>(offset) + static_cast<size_t>(size) > bytes.size())
        throw std::out_of_range("CRC.Update: range outside the array");
    const auto& table = Table();
    uint32_t v = value_;
    for (const uint8_t b : bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(size)))
        v = table[(v ^ b) & 0xFF] ^ (v >> 8);
    // The state is kept between calls, so feeding an array in consecutive pieces gives the same
    // digest as one call.
    value_ = v;
}

std::string AssetUtility::GetMD5(std::span<const uint8_t> value) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(value.data(), value.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA5 becomes "A5".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return text;
}

uint32_t AssetUtility::GetCRC(std::span<const uint8_t> data, int offset, int size) {
    if (offset < 0 || static_cast<size_t>(offset) > data.size())
        throw std::out_of_range("GetCRC: offset outside the array");
    // With 10 bytes and offset 4 this gives 6; an offset equal to the array size leaves 0 bytes,
    // whose digest is 0.
    if (size <= 0) size = static_cast<int>(data.size() - static_cast<size_t>(offset));
    CRC crc;
    crc.Update(data, offset, size);
    return crc.GetDigest();
}

// Matches greedily with a single point of return: on a mismatch the last "*" takes one more
// character and matching restarts after it. For "x.b.b" against "*.b" the pattern first runs out
// at the inner ".b", so the "*" grows until it covers "x.b".
bool MatchesSearchPattern(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void AssetUtility::GetFiles(const std::string& path, std::vector<std::string>& files,
                            const std::set<std::string>* excludeDirectories,
                            const std::set<std::string>* excludeExtensions, const std::string& searchPattern) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        const std::string full = entry.path().string();
        const std::string name = entry.path().filename().string();
        if (!MatchesSearchPattern(name, searchPattern)) continue;
        if (excludeDirectories && excludeDirectories->count(full)) continue;
        if (excludeExtensions && excludeExtensions->count(entry.path().extension().string())) continue;
        // ".cache" is dropped here, while ".a.txt" passes because its last dot is at index 2.
        if (name.rfind('.') == 0) continue;  // no name before the extension
        files.push_back(Slashes(full));
    }
}

void AssetUtility::GetDirectoris(const std::string& path, std::vector<std::string>& directories,
                                 const std::set<std::string>* excludeDirectories) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (!entry.is_directory()) continue;
        const std::string full = entry.path().string();
        // Leaving out a folder does not stop the walk from entering it, so its subfolders need
        // their own entries in the set.
        if (excludeDirectories && excludeDirectories->count(full)) continue;
        directories.push_back(Slashes(full));
    }
}

}  // namespace Kestrune::Resource
