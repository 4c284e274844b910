#pragma once
// Substring index: finds the stored strings that contain a search text, earliest match offset first.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestrune::Algorithm {

class DFAEngine {
public:
    // Trie node; children are searched in order. Texts holds indices into the stored strings.
    struct Node {
        std::vector<std::pair<char16_t, uint32_t>> Next;
        std::vector<uint32_t> Texts;
    };

    void Build(std::span<const std::u16string> data);
    // Adds one string; an empty string is ignored.
    void BuildItem(std::u16string_view data);
    // Up to maxResults distinct stored strings containing match; empty for an empty match or a
    // maxResults below 1.
    std::vector<std::u16string> Find(std::u16string_view match, int maxResults) const;
    void Clear();

private:
    uint32_t NewNode();

    std::vector<Node> nodes_;
    std::vector<uint32_t> roots_;  // root k indexes the tails that begin at offset k
    std::vector<std::u16string> texts_;
};

}  // namespace Kestrune::Algorithm
