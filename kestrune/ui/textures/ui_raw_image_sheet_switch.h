#pragma once
// UIRawImageSheetSwitch: shows one cell of a sprite-sheet texture on the raw image of its
// object by setting the image's UV rectangle from a row (from the bottom) and a cell (from the
// left). Applied once per frame when the row, cell or sheet size changed.

#include <functional>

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

    // The one listener scripts set through `onChange` (replaced on each write; an error it
    // raises is logged).
    const std::function<void(Engine::Vector2)>& scriptOnChange() const { return scriptOnChange_; }
    void SetScriptOnChange(std::function<void(Engine::Vector2)> handler);

    void OnEnable() override;
    void Update() override;

private:
    // The state last applied, compared field by field (a sum of the fields would take different
    // states for the same one).
    struct State {
        int row, cell, columns, rows;
        bool operator==(const State&) const = default;
    };
    Engine::Ref<Engine::RawImage> raw;
    State last_{};
    bool applied_ = false;
    std::function<void(Engine::Vector2)> scriptOnChange_;
    Engine::Event<Engine::Vector2>::Token scriptToken_ = 0;
};

}  // namespace Kestrune
