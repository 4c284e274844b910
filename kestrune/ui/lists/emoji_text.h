#pragma once
// Chat text rewriting: emoji codes ("[Emoji_" + three decimal digits + "]", code NNN standing for
// sprite NNN - 1 of the default text sprite asset) become sprite tags, and other players' text is
// escaped so that their tags lay out as text.
#include <optional>
#include <string>
#include <string_view>

namespace Kestrune::UI::EmojiText {

// The sprite index for the digits of a code: the number minus one in decimal, "0" when the
// digits are no 32-bit number.
std::string GetEmojiNumber(std::string_view digits);

// The number of sprites of the default text sprite asset (through the text resource hook); 0
// when it cannot be loaded.
int SpriteCount();

// Every code whose sprite exists (1 <= NNN <= SpriteCount()) replaced by "<sprite=N>", or with
// size >= 0 by "<size={size}><sprite=N></size>"; other codes ("[Emoji_000]", codes past the
// asset) stay plain text. With size >= 0, plainOut (when given) gets the "<sprite=N>" form.
std::string ChangEmojiText(std::string_view text, int size, std::optional<std::string>* plainOut);

// Appends `text` with every '<' that does not start a plain "<sprite=DIGITS>" tag made harmless
// (wrapped in <noparse>), so only emoji sprites remain tags.
void AppendEscaped(std::string_view text, std::string& out);
std::string Escape(std::string_view text);

}  // namespace Kestrune::UI::EmojiText
