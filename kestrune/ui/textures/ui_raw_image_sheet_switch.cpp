#include "kestrune/ui/textures/ui_raw_image_sheet_switch.h"

#include "engine/core/game_object.h"

namespace Kestrune {

void UIRawImageSheetSwitch::OnEnable() { raw = gameObject()->GetComponent<Engine::RawImage>(); }

void UIRawImageSheetSwitch::Update() {
    const uint64_t row = static_cast<uint32_t>(rowIndex);
    const int64_t key = static_cast<int64_t>(row << 32) + cellIndex + sheetSize.x + sheetSize.y;
    if (key == changeTemplate) return;
    // A sheet without cells has no UV rectangle; wait for a usable size.
    if (sheetSize.x <= 0 || sheetSize.y <= 0) return;
    Engine::RawImage* image = raw.Get();
    if (!image) return;
    changeTemplate = key;
    const float sx = static_cast<float>(sheetSize.x), sy = static_cast<float>(sheetSize.y);
    image->uvRect = Engine::Rect(static_cast<float>(cellIndex) / sx, static_cast<float>(rowIndex) / sy, 1 / sx, 1 / sy);
    onChange.Invoke(Engine::Vector2(static_cast<float>(cellIndex), static_cast<float>(rowIndex)));
}

}  // namespace Kestrune
