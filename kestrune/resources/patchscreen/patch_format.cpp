/*
 * Formats texts with string arguments and ratios as percentages for the patch screen.
 */
#include "kestrune/resources/patchscreen/patch_format.h"

#include "engine/text/format.h"

namespace Kestrune::Resource {

std::string PatchFormat(const std::string& text, const std::vector<std::string>& args) {
    std::vector<Engine::Strings::FormatArg> values(args.begin(), args.end());
    try {
        return Engine::Strings::FormatArgs(text, values);
    } catch (const std::exception&) {
        // A text with {1} but one argument, for instance, is shown unformatted instead.
        return text;
    }
}

std::string PercentText(float ratio) { return Engine::Strings::FormatValue(ratio, "P"); }

}  // namespace Kestrune::Resource
