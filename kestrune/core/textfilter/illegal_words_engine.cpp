/*
 * Finds and masks listed words by walking a trie from successive offsets of the text. InitFilter
 * must come first, as it creates the root the other methods test for; AddWord then extends the
 * trie. StringCheck and StringCheckAndReplace both rely on SensitiveWordsLength, where 0 means no
 * match. Units are compared exactly, so any case folding is up to the caller.
 */
#include "kestrune/core/textfilter/illegal_words_engine.h"

#include <algorithm>

namespace Kestrune::Algorithm {

void IllegalWordsEngine::InitFilter(std::span<const std::u16string> wordList) {
    nodes_.clear();
    // The root exists even for an empty list, so words can still be added later.
    nodes_.emplace_back();
    AddFilters(wordList);
}

void IllegalWordsEngine::AddFilters(std::span<const std::u16string> wordList) {
    if (!HasRoot()) return;
    for (const auto& word : wordList) AddWord(word);
}

void IllegalWordsEngine::AddFilter(std::u16string_view word) {
    if (HasRoot()) AddWord(word);
}

void IllegalWordsEngine::AddWord(std::u16string_view word) {
    if (word.empty()) return;
    uint32_t node = 0;
    for (const char16_t unit : word) {
        const auto found = nodes_[node].Children.find(unit);
        if (found != nodes_[node].Children.end()) {
            node = found->second;
            continue;
        }
        const auto child = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();  // may move the nodes: look the parent up again
        nodes_[node].Children.emplace(unit, child);
        node = child;
    }
    nodes_[node].IsEnd = true;
}

// The walk never enters a node that ends a word: the next unit is looked up among the same children,
// so a repeated last unit extends the match and a longer word stops at its shorter prefix word.
size_t IllegalWordsEngine::SensitiveWordsLength(std::u16string_view targetStr, size_t beginIndex) const {
    if (!HasRoot() || beginIndex >= targetStr.size()) return 0;
    size_t length = 0;
    uint32_t node = 0;
    for (size_t i = beginIndex; i < targetStr.size(); ++i) {
        const auto& children = nodes_[node].Children;
        const auto found = children.find(targetStr[i]);
        if (found == children.end()) break;
        if (nodes_[found->second].IsEnd) {
            // With the word ab, the text abbx gives 2 at the first b, 3 at the second, and stops
            // at x.
            length = i - beginIndex + 1;
        } else {
            node = found->second;
        }
    }
    return length;
}

bool IllegalWordsEngine::StringCheck(std::u16string_view targetStr) const {
    for (size_t i = 0; i < targetStr.size(); ++i) {
        if (SensitiveWordsLength(targetStr, i) != 0) return false;
    }
    return true;
}

std::u16string IllegalWordsEngine::StringCheckAndReplace(std::u16string_view targetStr,
                                                         std::u16string_view originalCase) const {
    // Matches are found in targetStr but masked at the same offsets here, which needs equal unit
    // counts; otherwise the output starts from targetStr.
    std::u16string output(originalCase.size() == targetStr.size() ? originalCase : targetStr);
    size_t i = 0;
    while (i < targetStr.size()) {
        const size_t length = SensitiveWordsLength(targetStr, i);
        if (length == 0) {
            ++i;
            continue;
        }
        std::fill_n(output.begin() + static_cast<std::ptrdiff_t>(i), length, ReplaceCharacter);
        // With the word ab, target xabby and original xABBy give x***y, and the scan resumes at y.
        i += length;
    }
    return output;
}

}  // namespace Kestrune::Algorithm
