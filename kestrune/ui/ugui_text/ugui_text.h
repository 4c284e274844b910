#pragma once
// UGUIText: a plain text that turns quad tags (<quad name=N size=S width=W />) into child image
// widgets showing sprite N of the default atlas, and link tags (<a href=ID color=C>text</a>) into
// coloured, underlined, clickable ranges.
//
// The text laid out is the output text: every link tag rewritten as <color=C>text</color>. The
// vertices of a link's characters and of a quad are found through the layout (4 per laid-out
// character, tags laying out none), so earlier tags do not shift them. A quad's own glyph is
// collapsed to a point and its image is placed on it; a link gets one rectangle and one underline
// per line it covers. Images are made on demand, stay as children and are reused; surplus ones
// are disabled.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/ui/event_data.h"
#include "engine/ui/sprite_image.h"
#include "engine/ui/text.h"

namespace Kestrune::UI {

class UGUIText : public Engine::Text {
public:
    struct UrlInfo {
        int wrapIndex = 0;     // 4 x the code points of the output text before the link text
        int nonWrapIndex = 0;  // 4 x the code points of the text before the link tag
        int count = 0;         // 4 x the code points of the link text, minus 1
        std::string name;
        Engine::Color color;
        std::vector<Engine::Rect> rects;  // one per line, in the text's local space
        // The link text in the output text (bytes).
        size_t textStart = 0;
        size_t textEnd = 0;
    };

    std::string outputText;
    int outputVertCount = 0;  // 4 x the code points of outputText
    std::vector<Engine::Ref<Engine::SpriteImage>> images;
    std::vector<int> imageVertexIndexes;  // the last vertex of each quad's glyph
    std::vector<UrlInfo> urlInfos;

    // The base's step, then UpdateQuadImage.
    void SetVerticesDirty() override;
    // The text with its link tags rewritten; fills urlInfos.
    std::string GetOutputText(std::string_view text);
    void UpdateQuadImage();
    // The name of the first link with a rectangle holding the event's position, "" for none.
    std::string FindLink(const Engine::PointerEventData& eventData) const;
    // A point of the font texture that is opaque: the centre of the "*" glyph's texture
    // corners, which the layout gives the unit square.
    static Engine::Vector2 GetUnderlineCharUV() { return {0.5f, 0.5f}; }
    static void DrawUnderline(Engine::VertexHelper& vh, const Engine::Bounds& bounds, Engine::Vector3 normal,
                              Engine::Vector4 tangent, Engine::Color32 lineColor);

protected:
    std::string_view LayoutSource() const override { return outputText; }
    void OnPopulateMesh(Engine::VertexHelper& toFill) override;

private:
    // GetOutputText into the shared builder (no copy).
    void BuildOutputText(std::string_view text);
    void PlaceQuads(Engine::VertexHelper& vh);
    void PlaceLinks(Engine::VertexHelper& vh);
    std::vector<size_t> quadSources_;  // byte offset of each quad tag in outputText
};

}  // namespace Kestrune::UI
