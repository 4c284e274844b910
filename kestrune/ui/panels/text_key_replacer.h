#pragma once
// Replaces every match of a placeholder pattern in one left-to-right pass; each match becomes
// the text for the key in its capture group 1 (a 32-bit signed decimal), or "" when the group
// does not parse. Replacement texts are not searched again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Kestrune::UI {

class TextKeyReplacer {
public:
    // Throws std::invalid_argument for a pattern that does not compile.
    explicit TextKeyReplacer(const std::string& pattern);
    ~TextKeyReplacer();
    TextKeyReplacer(const TextKeyReplacer&) = delete;
    TextKeyReplacer& operator=(const TextKeyReplacer&) = delete;

    std::string Replace(std::string_view text, const std::function<std::string(int32_t)>& textOf) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kestrune::UI
