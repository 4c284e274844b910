/*
 * Keeps a sorted callback list for each frame stage and runs it on request. Add and Remove edit
 * that list directly while the stage is idle. During a run they only queue or mark, and the
 * outermost Run of that stage merges the changes as it finishes.
 */
#include "engine/core/frame_hooks.h"

#include <algorithm>

namespace Engine {

void FrameHooks::Insert(std::vector<Entry>& list, Entry entry) {
    // upper_bound lands after equal orders: adding order 0 to -1, 0, 5 inserts at index 2, behind
    // the existing 0.
    auto at = std::upper_bound(list.begin(), list.end(), entry.order,
                               [](int o, const Entry& e) { return o < e.order; });
    list.insert(at, std::move(entry));
}

FrameHooks::Id FrameHooks::Add(FrameStage stage, Callback callback, int order) {
    const int s = static_cast<int>(stage);
    Id id = ++lastId_;
    if (running_[s] > 0) {
        added_[s].push_back({id, order, std::move(callback)});
        dirty_[s] = true;
    } else {
        Insert(stages_[s], {id, order, std::move(callback)});
    }
    return id;
}

bool FrameHooks::Remove(Id id) {
    for (int s = 0; s < kStages; ++s) {
        for (auto* list : {&stages_[s], &added_[s]}) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (it->id != id || it->removed) continue;
                if (running_[s] > 0) {
                    // Erasing here would shift the entries under Run's index and could destroy the
                    // callback now executing.
                    it->removed = true;
                    dirty_[s] = true;
                } else {
                    list->erase(it);
                }
                return true;
            }
        }
    }
    return false;
}

void FrameHooks::Run(FrameStage stage) {
    const int s = static_cast<int>(stage);
    auto& list = stages_[s];
    ++running_[s];
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].removed) list[i].callback();
    // A callback may run its own stage again, so only the outermost run, back at zero, may edit
    // the list.
    if (--running_[s] == 0 && dirty_[s]) {
        std::erase_if(list, [](const Entry& e) { return e.removed; });
        for (Entry& e : added_[s])
            if (!e.removed) Insert(list, std::move(e));
        added_[s].clear();
        dirty_[s] = false;
    }
}

size_t FrameHooks::size(FrameStage stage) const {
    size_t n = 0;
    for (const auto* list : {&stages_[static_cast<int>(stage)], &added_[static_cast<int>(stage)]})
        for (const Entry& e : *list)
            if (!e.removed) ++n;
    return n;
}

}  // namespace Engine
