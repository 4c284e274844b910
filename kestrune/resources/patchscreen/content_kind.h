#pragma once
// What a patching name stands for on the patch screen: assets or data, downloading or checking.
#include <string>
#include <vector>

#include "kestrune/resources/settings/patch_settings.h"

namespace Kestrune::Resource {

struct ContentKind {
    bool isAssets = true;
    bool isDownloading = false;
};

// "Binaries" downloads data; otherwise the first patch entry whose list file is `name` decides
// (Binaries: data, checking; Packages, Assets: assets, downloading; Lists, AssetList: the next
// matching entry); no decision: assets, checking.
ContentKind ContentKindOf(const std::string& name, const std::vector<PatchSettings>& patches);

}  // namespace Kestrune::Resource
