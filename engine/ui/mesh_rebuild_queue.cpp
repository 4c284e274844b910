/*
 * Collects dirty graphics in a pending list and rebuilds them in a render-stage callback that the
 * first Enqueue under a runtime installs. Weight rests on each graphic's queued_ flag, which keeps
 * it from being listed twice.
 */
#include "engine/ui/mesh_rebuild_queue.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"

namespace Engine {

namespace {

// Owned by the runtime's render-stage callback: when the runtime (and so its hooks) goes away,
// the flag says that the next runtime needs the step again.
struct InstalledMark {
    bool* installed;
    explicit InstalledMark(bool* flag) : installed(flag) { *installed = true; }
    InstalledMark(const InstalledMark&) = delete;
    ~InstalledMark() { *installed = false; }
};

}  // namespace

struct MeshRebuildQueue::State {
    std::vector<Ref<Graphic>> pending;
    std::vector<Ref<Graphic>> running;
    bool installed = false;
};

MeshRebuildQueue::State& MeshRebuildQueue::Get() {
    static State state;
    return state;
}

size_t MeshRebuildQueue::size() {
    return Get().pending.size();
}

void MeshRebuildQueue::Enqueue(Graphic& graphic) {
    State& s = Get();
    if (!s.installed) {
        Runtime* runtime = Runtime::TryCurrent();
        // Returning before queued_ is set leaves the graphic free to be queued by a later call.
        if (!runtime) return;
        auto mark = std::make_shared<InstalledMark>(&s.installed);
        // The callback's copy of the mark keeps it alive for as long as the hook exists.
        runtime->hooks().Add(FrameStage::Render, [mark] { RebuildQueued(); });
    }
    if (graphic.queued_) return;
    graphic.queued_ = true;
    s.pending.emplace_back(&graphic);
}

void MeshRebuildQueue::RebuildQueued() {
    State& s = Get();
    // Graphics queued during the rebuild land in the other list and wait for the next run, so the
    // loop's list never grows under it.
    s.running.swap(s.pending);
    for (Ref<Graphic>& ref : s.running) {
        Graphic* g = ref.Get();
        if (!g) continue;
        // Cleared even when the rebuild is skipped, so the graphic can be queued again.
        g->queued_ = false;
        if (g->isActiveAndEnabled() && !g->IsDestroyRequested()) g->RebuildIfStale();
    }
    s.running.clear();
}

}  // namespace Engine
