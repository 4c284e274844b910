/*
 * Takes the text of the input field through strict parsing to a map number, then to a file path,
 * and hands that path to the navigation loader.
 */
#include "kestrune/characters/scene_viewer/scene_viewer.h"

#include <fmt/format.h>

#include <cctype>

#include "engine/log/debug.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune {

std::optional<uint16_t> SceneViewer::ParseMapNumber(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative values, which bytes of non-ASCII
    // text can be.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // Just one sign is dropped, so "+7" gives 7 while "++7", "+ 7" and "-7" fail in the digit
    // loop.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Checking after each digit keeps value below 655360 before the test, so it cannot wrap
        // however long the text is; 65536 is refused.
        if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

// Map 42 becomes "Navigation/Scene_00042.bin".
std::string SceneViewer::MapNavigationPath(uint16_t mapNumber) {
    return Resource::KesResource::GetResourceUrl("Binary",
                                                 fmt::format("Navigation/Scene_{:05}.bin", mapNumber), false);
}

void SceneViewer::OnClickLoadData() {
    const Engine::InputField* field = _iputField_Map.Get();
    const std::optional<uint16_t> number = field ? ParseMapNumber(field->text()) : std::nullopt;
    if (!number) {
        Engine::Debug::LogError("請重新輸入正確的地圖編號");
        return;
    }
    Navigation::KesNavigation::Initialize(MapNavigationPath(*number));
}

}  // namespace Kestrune
