#pragma once
// MeshRebuildQueue: the graphics whose vertices were marked dirty, rebuilt once per frame at the
// render stage of the current runtime (active and enabled ones; the others stay dirty until they
// are read or enabled again). Main thread only; a warm frame allocates nothing.
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class Graphic;

class MeshRebuildQueue {
public:
    // Queues the graphic once; installs the render-stage step in the current runtime on first
    // use (without a runtime the graphic is rebuilt when read).
    static void Enqueue(Graphic& graphic);
    // Rebuilds the queued graphics now (the render-stage step).
    static void RebuildQueued();
    static size_t size();

private:
    struct State;
    static State& Get();
};

}  // namespace Engine
