#pragma once
// UIRawImageSheetSwitch: shows one cell of a sprite-sheet texture on the raw image of its
// object by setting the image's UV rectangle from a row (from the bottom) and a cell (from the
// left). Applied once per frame when the row, cell or sheet size changed.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector_int.h"
#include "engine/ui/raw_image.h"

namespace Kestrune {

class UIRawImageSheetSwitch : public Engine::Behaviour {
public:
    int rowIndex = 0;
    int cellIndex = 0;
    Engine::Vector2Int sheetSize{4, 4};
    Engine::Event<Engine::Vector2> onChange;  // (cell, row)

    void OnEnable() override;
    void Update() override;

private:
    Engine::Ref<Engine::RawImage> raw;
    int64_t changeTemplate = -1;
};

}  // namespace Kestrune
