#pragma once
// Composite formatting of the patch screen's texts.
#include <string>
#include <vector>

namespace Kestrune::Resource {

// The text formatted with text arguments; a text that does not format is returned as stored.
std::string PatchFormat(const std::string& text, const std::vector<std::string>& args);
// The ratio in the standard percent format ("P": two decimals).
std::string PercentText(float ratio);

}  // namespace Kestrune::Resource
