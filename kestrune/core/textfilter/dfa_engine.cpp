/*
 * Answers substring queries with one trie per start offset. BuildItem inserts each tail of a
 * string into the trie for that tail's offset and records the string's index on every node it
 * passes, so Find only walks the search text down each trie and reads the list at the node it
 * reaches. Links are indices, which stay valid when the vectors grow.
 */
#include "kestrune/core/textfilter/dfa_engine.h"

#include <unordered_set>

namespace Kestrune::Algorithm {

uint32_t DFAEngine::NewNode() {
    nodes_.emplace_back();
    return static_cast<uint32_t>(nodes_.size() - 1);
}

void DFAEngine::Build(std::span<const std::u16string> data) {
    for (const auto& item : data) BuildItem(item);
}

void DFAEngine::BuildItem(std::u16string_view data) {
    if (data.empty()) return;
    const auto text = static_cast<uint32_t>(texts_.size());
    texts_.emplace_back(data);
    for (size_t k = 0; k < data.size(); ++k) {
        // At most one root is missing here, as k rises by one: "abc" puts abc under root 0, bc
        // under root 1 and c under root 2.
        if (roots_.size() <= k) roots_.push_back(NewNode());
        uint32_t node = roots_[k];
        for (size_t i = k; i < data.size(); ++i) {
            uint32_t child = UINT32_MAX;
            for (const auto& [unit, next] : nodes_[node].Next) {
                if (unit == data[i]) {
                    child = next;
                    break;
                }
            }
            if (child == UINT32_MAX) {
                // NewNode can move the node array, so the parent is looked up again afterwards.
                child = NewNode();
                nodes_[node].Next.emplace_back(data[i], child);
            }
            nodes_[child].Texts.push_back(text);
            node = child;
        }
    }
}

std::vector<std::u16string> DFAEngine::Find(std::u16string_view match, int maxResults) const {
    std::vector<std::u16string> result;
    if (match.empty() || maxResults < 1) return result;
    const auto limit = static_cast<size_t>(maxResults);
    std::unordered_set<std::u16string_view> seen;
    // For the match bc and the strings abc and bcd, root 0 gives bcd before root 1 gives abc.
    for (const uint32_t root : roots_) {
        uint32_t node = root;
        bool found = true;
        for (const char16_t unit : match) {
            found = false;
            for (const auto& [key, next] : nodes_[node].Next) {
                if (key == unit) {
                    node = next;
                    found = true;
                    break;
                }
            }
            if (!found) break;
        }
        if (!found) continue;
        for (const uint32_t text : nodes_[node].Texts) {
            // Compared by content, so a string added twice, or matching at two offsets like ab in
            // abab, is returned once.
            if (seen.insert(texts_[text]).second) result.push_back(texts_[text]);
            if (result.size() >= limit) return result;
        }
    }
    return result;
}

void DFAEngine::Clear() {
    nodes_.clear();
    roots_.clear();
    texts_.clear();
}

}  // namespace Kestrune::Algorithm
