/*
 * Maps a patching name to what the screen shows, by a linear search through the patch entries.
 */
#include "kestrune/resources/patchscreen/content_kind.h"

namespace Kestrune::Resource {

ContentKind ContentKindOf(const std::string& name, const std::vector<PatchSettings>& patches) {
    if (name == "Binaries") return {false, true};
    for (const PatchSettings& patch : patches) {
        if (patch.ListFile() != name) continue;
        switch (patch.GetPatchContent()) {
            case PatchContent::Binaries: return {false, false};
            case PatchContent::Packages:
            case PatchContent::Assets: return {true, true};
            case PatchContent::Lists:
            // This leaves the switch, not the loop, so a later entry with the same list file can
            // still decide.
            case PatchContent::AssetList: break;
        }
    }
    return {true, false};
}

}  // namespace Kestrune::Resource
