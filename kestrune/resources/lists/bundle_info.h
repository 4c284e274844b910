/*
 * Defines the plain value types that list parsing fills and list writing reads; the local kind
 * adds a completion flag to the shared fields.
 */
#pragma once
// Bundle records of the remote and local resource lists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestrune::Resource {

class BundleInfo {
public:
    // Leaves Assets empty: the [name] fallback belongs to the other constructor, so a parsed
    // record without assets keeps an empty list.
    BundleInfo() = default;
    // Absent assets give [name]; absent dependencies give [].
    BundleInfo(std::string name, std::string path, std::string hash, int64_t size,
               const std::vector<std::string>* assets = nullptr, const std::vector<std::string>* dependencies = nullptr);
    // Declaring the destructor suppresses the implicit moves, so std::move on a BundleInfo copies
    // it.
    virtual ~BundleInfo() = default;

    bool operator==(const BundleInfo&) const = default;

    std::string Name;
    std::string Path;
    std::string Hash;  // CRC-32 of the stored file, unsigned decimal
    int64_t Size = 0;
    std::vector<std::string> Assets;
    std::vector<std::string> Dependencies;
};

class LocalBundleInfo : public BundleInfo {
public:
    LocalBundleInfo() = default;
    LocalBundleInfo(std::string name, std::string path, std::string hash, int64_t size,
                    const std::vector<std::string>* assets = nullptr,
                    const std::vector<std::string>* dependencies = nullptr)
        : BundleInfo(std::move(name), std::move(path), std::move(hash), size, assets, dependencies) {}
    // Takes over a remote record's fields and sets the flag beside them.
    LocalBundleInfo(const BundleInfo& record, bool completed) : BundleInfo(record), Completed(completed) {}

    bool operator==(const LocalBundleInfo&) const = default;

    bool Completed = false;
};

}  // namespace Kestrune::Resource
