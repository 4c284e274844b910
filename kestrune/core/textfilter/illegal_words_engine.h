#pragma once
// Banned-word trie over UTF-16 units: checks and masks chat and name text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kestrune::Algorithm {

class IllegalWordsEngine {
public:
    // Trie node; nodes live in one array and refer to their children by index.
    struct Node {
        std::unordered_map<char16_t, uint32_t> Children;
        bool IsEnd = false;
    };

    // Replaces the trie by one holding the words of wordList.
    void InitFilter(std::span<const std::u16string> wordList);
    // Add to the trie; ignored before InitFilter.
    void AddFilters(std::span<const std::u16string> wordList);
    void AddFilter(std::u16string_view word);

    // True when no banned word occurs in targetStr (always true before InitFilter).
    bool StringCheck(std::u16string_view targetStr) const;
    // targetStr with every banned-word occurrence masked; the letters kept are those of originalCase
    // when it has as many units as targetStr.
    std::u16string StringCheckAndReplace(std::u16string_view targetStr,
                                         std::u16string_view originalCase) const;

    char16_t ReplaceCharacter = u'*';

private:
    void AddWord(std::u16string_view word);
    size_t SensitiveWordsLength(std::u16string_view targetStr, size_t beginIndex) const;
    bool HasRoot() const { return !nodes_.empty(); }

    std::vector<Node> nodes_;  // nodes_[0] is the root; empty before InitFilter
};

}  // namespace Kestrune::Algorithm
