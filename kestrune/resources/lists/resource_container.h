#pragma once
// The remote resource list (bundle records by key) and the local one that follows it. JSON:
//   {"Name": ..., "Version": ..., "ResourceInfos": {key: record, ...}}  keys in ordinal order.
// Written indented with two spaces, UTF-8 with a byte-order mark; read leniently (exact member
// names first, then without regard to case; unknown members ignored).
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kestrune/resources/lists/bundle_info.h"

namespace Kestrune::Resource {

// A list text that does not parse or holds a member of the wrong type or an unsafe path.
class ListFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Record>
class BasicResourceContainer {
public:
    BasicResourceContainer() = default;
    BasicResourceContainer(std::string name, std::string version) : Name(std::move(name)), Version(std::move(version)) {}

    // A key already present logs "重複加入 !! " + path + " : " + key and keeps the first record.
    void AddResourceInfo(const std::string& key, const Record& record);
    void Clear() {
        Version.clear();
        ResourceInfos.clear();
    }

    bool operator==(const BasicResourceContainer&) const = default;

    std::string Name;
    std::string Version;
    std::map<std::string, Record> ResourceInfos;
};

using ResourceContainer = BasicResourceContainer<BundleInfo>;
using LocalResourceContainer = BasicResourceContainer<LocalBundleInfo>;

// Parses a list text (a leading byte-order mark is skipped). Every record's "Path" must stay
// below its root; a remote record also needs a path and a size of at least 0. Throws
// ListFormatError.
ResourceContainer ParseResourceContainer(std::string_view text);
LocalResourceContainer ParseLocalResourceContainer(std::string_view text);

// The byte-exact file text: BOM + indented JSON.
std::string WriteResourceContainer(const ResourceContainer& list);
std::string WriteLocalResourceContainer(const LocalResourceContainer& list);
// Appends the text to `out` (reusing its capacity).
void WriteLocalResourceContainer(const LocalResourceContainer& list, std::string& out);

}  // namespace Kestrune::Resource
