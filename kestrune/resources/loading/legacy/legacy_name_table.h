#pragma once
// The legacy loader's name table: every asset name (file name without extension) of every
// bundle, then every bundle's own key, each mapped to its bundle record.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestrune/resources/lists/resource_container.h"

namespace Kestrune::Resource {

class LegacyNameTable {
public:
    // Bundles in key order; a repeated asset name logs "發現重複資源 !! " + its path and keeps
    // the first bundle; a bundle key already present as a name keeps the earlier mapping.
    void Build(const LocalResourceContainer& list);
    void Clear();

    // The bundle of a name or bundle key; nullptr when unknown.
    std::shared_ptr<const BundleInfo> Find(const std::string& name) const;
    // Names in the order they were added.
    const std::vector<std::string>& Names() const { return _names; }

    // An asset path's file name without folders and without its last extension.
    static std::string NameOfPath(const std::string& path);

private:
    std::unordered_map<std::string, std::shared_ptr<const BundleInfo>> _byName;
    std::vector<std::string> _names;
};

}  // namespace Kestrune::Resource
