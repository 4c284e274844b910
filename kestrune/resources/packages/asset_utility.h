#pragma once
// Digests, file listing and snapshot iteration shared by the patcher and the loaders.
#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Kestrune::Resource {

// A free list of arrays reused for snapshots (main thread only). A rented array is empty and
// keeps the capacity it had when it was returned.
template <class T>
class ArrayPool {
public:
    static std::vector<T> Rent(size_t minimumLength) {
        auto& free = Free();
        std::vector<T> array;
        if (!free.empty()) {
            array = std::move(free.back());
            free.pop_back();
        }
        array.reserve(minimumLength);
        return array;
    }
    static void Return(std::vector<T>&& array) {
        array.clear();
        Free().push_back(std::move(array));
    }

private:
    static std::vector<std::vector<T>>& Free() {
        static std::vector<std::vector<T>> free;
        return free;
    }
};

class AssetUtility {
public:
    AssetUtility() = delete;

    // Running CRC-32 (reflected polynomial 0xEDB88320, as in zlib).
    class CRC {
    public:
        void Init() { value_ = 0xFFFFFFFFu; }
        void Update(std::span<const uint8_t> bytes, int offset, int size);
        void UpdateByte(uint8_t b) { value_ = Table()[(value_ ^ b) & 0xFF] ^ (value_ >> 8); }
        uint32_t GetDigest() const { return ~value_; }

    private:
        static const std::array<uint32_t, 256>& Table();
        uint32_t value_ = 0xFFFFFFFFu;
    };

    // The MD5 digest as 32 upper-case hexadecimal digits.
    static std::string GetMD5(std::span<const uint8_t> value);
    // The CRC-32 of `size` bytes from `offset`; size <= 0 means up to the end. Throws
    // std::out_of_range when the range leaves the array.
    static uint32_t GetCRC(std::span<const uint8_t> data, int offset, int size);

    // Appends every file under `path` (recursively) whose name matches `searchPattern` ("*" and
    // "?" wildcards), except files whose full path is in excludeDirectories, whose extension (with
    // its dot) is in excludeExtensions, or whose name without extension is empty. "\" becomes "/".
    static void GetFiles(const std::string& path, std::vector<std::string>& files,
                         const std::set<std::string>* excludeDirectories = nullptr,
                         const std::set<std::string>* excludeExtensions = nullptr,
                         const std::string& searchPattern = "*");
    // Appends every folder under `path` at any depth, except those in excludeDirectories.
    static void GetDirectoris(const std::string& path, std::vector<std::string>& directories,
                              const std::set<std::string>* excludeDirectories = nullptr);

    // Calls action(value, sender) for a snapshot of the map's values, in enumeration order; the
    // action may change the map. The snapshot array comes from ArrayPool and goes back to it.
    template <class Map, class Sender, class Action>
    static void SafeIteration(const Map& users, Sender&& sender, Action&& action) {
        using Value = std::decay_t<decltype(std::declval<typename Map::const_reference>().second)>;
        struct Lease {
            std::vector<Value> array;
            ~Lease() { ArrayPool<Value>::Return(std::move(array)); }
        } lease{ArrayPool<Value>::Rent(users.size())};
        for (const auto& entry : users) lease.array.push_back(entry.second);
        for (const Value& value : lease.array) action(value, sender);
    }
};

// Whether a file name matches a pattern of "*" and "?" wildcards.
bool MatchesSearchPattern(std::string_view name, std::string_view pattern);

}  // namespace Kestrune::Resource
