#pragma once
// FrameHooks: ordered callbacks that later engine modules register at the frame's generic slots.
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

enum class FrameStage : uint8_t {
    Simulation,  // after Update and the Update-phase routines (entity systems)
    Animation,   // before LateUpdate
    Culling,     // after LateUpdate
    Render,      // after culling, before the end-of-frame routines
};

class FrameHooks {
public:
    using Callback = std::function<void()>;
    using Id = uint64_t;

    // Lower `order` runs first; equal orders run in registration order.
    Id Add(FrameStage stage, Callback callback, int order = 0);
    bool Remove(Id id);  // safe from inside a callback
    void Run(FrameStage stage);
    size_t size(FrameStage stage) const;

private:
    struct Entry {
        Id id;
        int order;
        Callback callback;
        bool removed = false;
    };
    static void Insert(std::vector<Entry>& list, Entry entry);

    static constexpr int kStages = 4;
    // A running stage's list is never changed under its loop: additions wait in `added_`,
    // removals only mark the entry; both are applied when the stage's run ends.
    std::vector<Entry> stages_[kStages];
    std::vector<Entry> added_[kStages];
    int running_[kStages] = {};
    bool dirty_[kStages] = {};
    Id lastId_ = 0;
};

}  // namespace Engine
