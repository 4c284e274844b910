#pragma once
// HUDTextData: a name-plate text style (colour as hex, format, font size), authored data.
#include <string>

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::HUD {

class HUDTextData {
public:
    const std::string& DefaultColorHex() const { return _defaultColorHex; }
    const std::string& TextFormat() const { return _textFormat; }
    int DefaultFontSize() const { return _defaultFontSize; }

private:
    friend void RegisterHudSettingsTypes(Engine::TypeRegistry& registry);
    std::string _defaultColorHex;
    std::string _textFormat;
    int _defaultFontSize = 0;
};

}  // namespace Kestrune::HUD
