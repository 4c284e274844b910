#pragma once
// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal digits in either case;
// the short forms repeat each digit) and the colour names red, cyan, blue, darkblue, lightblue,
// purple, yellow, lime, fuchsia, white, silver, grey, gray, black, orange, brown, maroon, green,
// olive, navy, teal, aqua and magenta (case-insensitive). Surrounding quotes are not part of the
// form.
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace Engine {

// True and the colour when the text is one of the forms above; false and `color` untouched
// otherwise.
bool TryParseHtmlColor(std::string_view text, Color32& color);
bool TryParseHtmlColor(std::string_view text, Color& color);
// The parsed colour, or (0, 0, 0, 0) when the text is not an HTML colour.
Color ParseHtmlColorOrClear(std::string_view text);

// "RRGGBB" and "RRGGBBAA", uppercase, without the "#".
std::string ToHtmlStringRGB(Color32 color);
std::string ToHtmlStringRGBA(Color32 color);

}  // namespace Engine
