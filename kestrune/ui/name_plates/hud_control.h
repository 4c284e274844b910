#pragma once
// HUDControl: one mesh name plate. Draws a health bar, a title image and an icon through the
// mesh renderer's property block (every write keeps the values set before), shows a name text
// and plays floating messages from a ring of texts. Icon and title textures come from the name
// plates' shared texture manager. A plate the script hid stays hidden while messages play.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/text/text_mesh.h"
#include "kestrune/ui/name_plates/set_texture.h"

namespace Kestrune::HUD {

class HUDControl : public Engine::Behaviour, public ISetTexture {
public:
    // Texture-manager channels of the two images, and of requests scripts make themselves.
    static constexpr int kIconChannel = 0;
    static constexpr int kTitleChannel = 1;
    static constexpr int kScriptChannel = 2;

    Engine::Ref<Engine::TextMesh> nameText;
    Engine::Ref<Engine::TextMesh> talkText;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    std::vector<Engine::Ref<Engine::TextMesh>> messageTextList;
    int nextMessageIndex = 0;
    Engine::Vector3 TextPos;
    bool hasName = false;
    bool hasHealth = false;

    // Whether the manager places the plate: set by the script, raised while a message plays.
    bool Active() const { return active && !_hiddenByScript; }
    void SetActive(bool value);

    void SetHealthBarEnable(bool enable);
    void UpdateHealth(float healthPercentage);
    void UpdateHealthBarColor(Engine::Color32 leftColor, Engine::Color32 rightColor);
    void SetHealthBarColor(int leftColorID, Engine::Color leftColor, int rightColorID,
                           Engine::Color rightColor);
    void SetIconEnable(bool enable);
    void UpdateIconImage(const std::string& imageName);
    void SetTitleImageEnable(bool enable);
    void UpdateTitleImage(const std::string& imageName);
    void UpdateFullName(const std::string& fullName, bool hasGuildName);
    void UpdateOffset(bool hasGuildName);
    void UpdateOffset() { UpdateOffset(!_guildName.empty()); }
    void SetFullNameEnabled(bool value);
    void SetTextPosition(Engine::Vector3 pos) { TextPos = pos; }
    bool NextMessageIndexCanShow() const;
    void ShowMessage(const std::string& message, Engine::Color32 msgTextColor,
                     Engine::Color32 msgOutlineColor, Engine::Vector3 destination1,
                     Engine::Vector3 destination2, float scale1, float scale2, float scaleSpeed,
                     float moveSpeed, Engine::Color32 fadeEndColor);
    static std::string GetSpace(int count);
    // `value` wrapped in the rich-text tags of the style bits (bold 1 ... subscript 256); later
    // bits wrap outside earlier ones.
    static std::string SetTextFontStyleRichText(std::string_view value, int fontStyle);

    // Plates show the images they are given; they report no texture of their own.
    void SetTexture(Engine::Texture2D* texture) override;
    Engine::Texture2D* GetTexture() override { return _texture.Get(); }
    void Dispose();

    void OnDestroy() override;

    bool active = true;

private:
    void SetFloat(int id, float value);
    void SetImage(int textureId, int enableId, Engine::Texture2D* texture);
    void SetNameText(const std::string& text);

    bool _hiddenByScript = false;
    Engine::Ref<Engine::Texture2D> _texture;
    std::string _title, _titleHex, _guildName, _name, _nameHex;
};

}  // namespace Kestrune::HUD
