/*
 * Keeps the list of enabled raycasters and reports which graphics of one canvas lie under the
 * pointer. Hits are appended unsorted; EventSystem::RaycastAll orders them across canvases by the
 * keys filled in here.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

namespace {
std::vector<GraphicRaycaster*>& Registry() {
    static std::vector<GraphicRaycaster*> all;
    return all;
}
}  // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::All() { return Registry(); }

void GraphicRaycaster::OnEnable() { Registry().push_back(this); }

void GraphicRaycaster::OnDisable() { std::erase(Registry(), this); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Canvas* root = canvas->rootCanvas();
    Camera* camera = canvas->eventCamera();
    // Depth is the draw order over the whole root canvas, so nested canvases interleave correctly.
    scratch_.clear();
    // Graphics are gathered from the root so that an index means the same to each raycaster below
    // it. Skipped graphics still use up their index.
    root->gameObject()->GetComponentsInChildren<Graphic>(scratch_);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        Graphic* g = scratch_[i];
        if (!g->isActiveAndEnabled() || !g->raycastTarget || g->IsDestroyRequested()) continue;
        // A graphic under a nested canvas is left to the raycaster on that canvas, which avoids
        // reporting it twice.
        if (g->canvas() != canvas) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsScreenPoint(eventData.position)) continue;
        if (!g->Raycast(eventData.position, camera)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.camera = camera;
        r.screenPosition = eventData.position;
        // A canvas without a camera counts as overlay, whatever its render mode.
        r.overlay = root->renderMode == RenderMode::ScreenSpaceOverlay || !camera;
        r.cameraDepth = camera ? camera->depth : 0;
        r.sortingLayer = canvas->EffectiveSortingLayerValue();
        r.sortingOrder = canvas->EffectiveSortingOrder();
        r.depth = static_cast<int>(i);
        results.push_back(std::move(r));
    }
    // Leaves no raw graphic pointers behind between calls.
    scratch_.clear();
}

}  // namespace Engine
