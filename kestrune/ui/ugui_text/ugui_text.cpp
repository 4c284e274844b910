/*
 * Extends the engine text with inline images and underlined, clickable links. When vertices become
 * dirty, link tags are rewritten as colour tags and each quad tag is paired with a child image.
 * When the mesh is built, the images are moved to their glyphs and each link gets its hit
 * rectangles and underlines. FindLink then tests pointers against those rectangles. Byte offsets
 * into the output text connect the two stages, because the layout turns them into glyph indexes,
 * and each glyph owns four vertices.
 */
#include "kestrune/ui/ugui_text/ugui_text.h"

#include <charconv>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/html_color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/ugui_text/ugui_text_tags.h"

namespace Kestrune::UI {

namespace {

// Shared by every UGUIText (main thread only).
std::string& TextBuilder() {
    static std::string builder;
    return builder;
}
std::vector<Engine::SpriteImage*>& FoundImages() {
    static std::vector<Engine::SpriteImage*> found;
    return found;
}
std::vector<Engine::UIVertex>& SharedQuad() {
    static std::vector<Engine::UIVertex> data(4, Engine::UIVertex::simpleVert());
    return data;
}

// Counts every byte that is not a UTF-8 continuation byte (binary 10xxxxxx), so a two-byte letter
// counts once.
int CodePoints(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A quad's size: a number, or a percentage of the font size.
float QuadSize(std::string_view text, float fontSize) {
    // "50%" at font size 24 gives 12, and "30" gives 30 at any font size. Text that does not start
    // with a finite number gives 0.
    const bool percent = !text.empty() && text.back() == '%';
    if (percent) text.remove_suffix(1);
    float v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc() || !std::isfinite(v))
        return 0;
    return percent ? v * fontSize / 100 : v;
}

}  // namespace

void UGUIText::SetVerticesDirty() {
    Engine::Text::SetVerticesDirty();
    // The images are children of the game object, so without one there is nothing to update.
    if (gameObject()) UpdateQuadImage();
}

// Returns a copy because the builder is overwritten by the next text. The call also refills
// urlInfos and empties their rectangles until the links are placed again.
std::string UGUIText::GetOutputText(std::string_view text) {
    BuildOutputText(text);
    return TextBuilder();
}

// Copies the text between links unchanged and wraps each link's text in a colour tag, recording
// the link as it goes. The input must not be a view of the shared builder, which is cleared first.
void UGUIText::BuildOutputText(std::string_view text) {
    std::string& builder = TextBuilder();
    builder.clear();
    size_t used = 0, previous = 0;
    UrlTagMatch m;
    for (size_t from = 0; FindUrlTag(text, from, m); from = m.index + m.length) {
        builder.append(text.substr(previous, m.index - previous));
        builder.append("<color=").append(m.color.In(text)).append(">");
        // Entries from the last run are reused in order, so every field has to be set again here.
        UrlInfo& info = used < urlInfos.size() ? urlInfos[used] : urlInfos.emplace_back();
        ++used;
        // These count four vertices per character, tags included. For a first link with three
        // characters before it, colour "red" and a text of four characters, the opening tag adds
        // 11: wrapIndex is 4 * 14 = 56, nonWrapIndex is 12 and count is 15.
        info.wrapIndex = 4 * CodePoints(builder);
        info.nonWrapIndex = 4 * CodePoints(text.substr(0, m.index));
        info.count = 4 * CodePoints(m.text.In(text)) - 1;
        info.name.assign(m.name.In(text));
        info.color = Engine::ParseHtmlColorOrClear(m.color.In(text));
        info.rects.clear();
        // Byte offsets in the output, not character counts; PlaceLinks hands them to the layout.
        info.textStart = builder.size();
        builder.append(m.text.In(text));
        info.textEnd = builder.size();
        builder.append("</color>");
        previous = m.index + m.length;
    }
    builder.append(text.substr(previous));
    // Drops links left over from a longer earlier text.
    urlInfos.resize(used);
}

void UGUIText::UpdateQuadImage() {
    BuildOutputText(text());
    outputText.assign(TextBuilder());
    outputVertCount = 4 * CodePoints(outputText);
    imageVertexIndexes.clear();
    quadSources_.clear();
    const Engine::TextLayout& l = layout();
    QuadTagMatch m;
    for (size_t from = 0; FindQuadTag(outputText, from, m); from = m.index + m.length) {
        quadSources_.push_back(m.index);
        // Index of the glyph's last vertex: glyph 5 owns vertices 20 to 23, so 23 is stored.
        imageVertexIndexes.push_back(4 * l.GlyphAtOrAfter(m.index) + 3);
        // Destroyed images leave the list first, so the ones after them move up to earlier tags.
        std::erase_if(images, [](const Engine::Ref<Engine::SpriteImage>& i) { return !i; });
        // With no image known, sprite images already among the children are adopted before new
        // ones are made.
        if (images.empty()) {
            std::vector<Engine::SpriteImage*>& found = FoundImages();
            found.clear();
            gameObject()->GetComponentsInChildren(found, false);
            for (Engine::SpriteImage* image : found) images.emplace_back(image);
        }
        // One new image per tag is enough, since the list is checked at each tag; the lookup below
        // relies on it being long enough.
        if (images.size() < imageVertexIndexes.size()) {
            Engine::GameObject* go = Engine::CreateUIObject("Image", transform());
            go->SetLayer(gameObject()->layer());
            Engine::Transform* t = go->transform();
            t->SetLocalPosition(Engine::Vector3::zero);
            t->SetLocalRotation(Engine::Quaternion::identity);
            t->SetLocalScale(Engine::Vector3::one);
            images.emplace_back(go->AddComponent<Engine::SpriteImage>());
        }
        Engine::SpriteImage* image = images[imageVertexIndexes.size() - 1].Get();
        const std::string_view name = m.name.In(outputText);
        // Asks for a sprite only when the name differs, as this runs each time the vertices become
        // dirty.
        if (!image->sprite || image->sprite->name() != name) KesUI::SetSprite(image, std::string(name));
        const float size = QuadSize(m.size.In(outputText), static_cast<float>(fontSize));
        if (Engine::RectTransform* rt = image->rectTransform()) rt->sizeDelta = Engine::Vector2(size, size);
        image->SetEnabled(true);
    }
    // Surplus images are switched off but kept for a later text with more quads.
    for (size_t k = imageVertexIndexes.size(); k < images.size(); ++k)
        if (Engine::SpriteImage* image = images[k].Get()) image->SetEnabled(false);
}

void UGUIText::OnPopulateMesh(Engine::VertexHelper& toFill) {
    Engine::Text::OnPopulateMesh(toFill);
    // Runs after the base class has filled the mesh, and before the links, whose underlines add
    // vertices at the end.
    PlaceQuads(toFill);
    PlaceLinks(toFill);
}

void UGUIText::PlaceQuads(Engine::VertexHelper& vh) {
    const Engine::TextLayout& l = layout();
    const int count = vh.currentVertCount();
    for (size_t k = 0; k < quadSources_.size() && k < imageVertexIndexes.size(); ++k) {
        // The layout may differ from the one UpdateQuadImage saw (a new rectangle); its glyph
        // order does not, so the index is found again.
        const int e = 4 * l.GlyphAtOrAfter(quadSources_[k]) + 3;
        imageVertexIndexes[k] = e;
        // Skips a quad whose four vertices are not all in the mesh.
        if (e >= count || e < 3) continue;
        const Engine::UIVertex last = vh.vertex(e);
        if (k < images.size()) {
            if (Engine::SpriteImage* image = images[k].Get()) {
                // The last vertex is taken as the image's lower left corner, and half the size
                // leads to its centre: size 20 at (30, -5) gives (40, 5).
                if (Engine::RectTransform* r = image->rectTransform())
                    r->anchoredPosition = Engine::Vector2(r->sizeDelta.x / 2 + last.position.x,
                                                          r->sizeDelta.y / 2 + last.position.y);
            }
        }
        // All four corners end up on the glyph's first vertex, so the placeholder has no area and
        // only the image shows.
        Engine::UIVertex collapsed = last;
        collapsed.position = vh.vertex(e - 3).position;
        vh.SetUIVertex(collapsed, e);
        vh.SetUIVertex(collapsed, e - 1);
        vh.SetUIVertex(collapsed, e - 2);
    }
}

void UGUIText::PlaceLinks(Engine::VertexHelper& vh) {
    const Engine::TextLayout& l = layout();
    const int vertexCount = vh.currentVertCount();  // the text's own vertices; underlines follow
    for (UrlInfo& info : urlInfos) {
        info.rects.clear();
        const int firstGlyph = l.GlyphAtOrAfter(info.textStart);
        const int start = 4 * firstGlyph;
        // A link over glyphs 3 to 6 starts at vertex 12 and has a count of 15, so offsets 0 to 14
        // are read. A link without glyphs gives -1 and is skipped.
        const int count = 4 * (l.GlyphAtOrAfter(info.textEnd) - firstGlyph) - 1;
        if (start >= vertexCount || count <= 0) continue;
        const Engine::Color32 lineColor(info.color);
        Engine::UIVertex read = vh.vertex(start);
        Engine::Bounds bounds(read.position, Engine::Vector3::zero);
        float lineStartX = read.position.x;
        for (int i = 1; i < count && start + i < vertexCount; ++i) {
            read = vh.vertex(start + i);
            const Engine::Vector3 q = read.position;
            // A vertex left of the current glyph's start means the text wrapped: from a glyph
            // starting at 80, a vertex at 0 closes this line's rectangle and opens another. The
            // small tolerance absorbs rounding.
            if (q.x < lineStartX - 0.001f) {
                info.rects.emplace_back(bounds.min().x, bounds.min().y, bounds.size().x, bounds.size().y);
                DrawUnderline(vh, bounds, read.normal, read.tangent, lineColor);
                bounds = Engine::Bounds(q, Engine::Vector3::zero);
            } else {
                bounds.Encapsulate(q);
            }
            // Every fourth vertex begins a glyph, so the wrap test compares with that glyph and
            // not with the start of the line.
            if (i % 4 == 0) lineStartX = q.x;
        }
        // The loop closes a rectangle only at a wrap, so the last or only line is closed here.
        info.rects.emplace_back(bounds.min().x, bounds.min().y, bounds.size().x, bounds.size().y);
        DrawUnderline(vh, bounds, read.normal, read.tangent, lineColor);
    }
}

void UGUIText::DrawUnderline(Engine::VertexHelper& vh, const Engine::Bounds& bounds, Engine::Vector3 normal,
                             Engine::Vector4 tangent, Engine::Color32 lineColor) {
    std::vector<Engine::UIVertex>& data = SharedQuad();
    const Engine::Vector2 uv = GetUnderlineCharUV();
    const Engine::Vector3 lo = bounds.min(), hi = bounds.max();
    // The line hangs under the text and is a tenth of its height: bounds from -10 to 10 give a
    // band from -10 to -12.
    const float below = lo.y - 0.1f * bounds.size().y;
    const Engine::Vector3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, below, 0}, {lo.x, below, 0}};
    for (int k = 0; k < 4; ++k) {
        data[k].color = lineColor;
        // All four corners share one UV point, which gives the band a uniform fill from the font
        // texture.
        data[k].uv0 = Engine::Vector4(uv.x, uv.y, 0, 0);
        data[k].normal = normal;
        data[k].tangent = tangent;
        data[k].position = corners[k];
    }
    vh.AddUIVertexQuad(std::span<const Engine::UIVertex, 4>(data.data(), 4));
}

// Returns the name of the first link, in text order, with a rectangle under the pointer, or an
// empty string. A wrapped link has one rectangle per line, in the same local space as the mesh,
// hence the conversion of the pointer position.
std::string UGUIText::FindLink(const Engine::PointerEventData& eventData) const {
    Engine::RectTransform* rt = rectTransform();
    if (!rt) return {};
    const Engine::Vector2 p = rt->ScreenPointToLocal(eventData.position);
    for (const UrlInfo& info : urlInfos)
        for (const Engine::Rect& r : info.rects)
            if (r.Contains(p)) return info.name;
    return {};
}

}  // namespace Kestrune::UI
