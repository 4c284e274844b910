/*
 * Drives one name plate: its health bar, icon and title through shader properties on a single
 * renderer, its name through a text mesh, and its short messages through a ring of reusable text
 * meshes. Setters write into the renderer's property block, so plates can differ without materials
 * of their own. Images arrive later through the texture manager's callbacks, for which HUDManager
 * must be initialised first. hasName and hasHealth record what the plate shows, and the end of a
 * message uses them to decide whether the plate stays active.
 */
#include "kestrune/ui/name_plates/hud_control.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_runner.h"
#include "kestrune/core/base/kes_const.h"
#include "kestrune/core/base/util_function.h"
#include "kestrune/ui/hud_settings/hud_setting.h"
#include "kestrune/ui/name_plates/hud_manager.h"

namespace Kestrune::HUD {
namespace {

using Keyword = KesConst::ShaderKeyword;

// Entry k belongs to bit k of the font style, and the closing tags below must keep the same order.
constexpr std::string_view kRichTextOpening[] = {"<b>",         "<i>", "<u>",   "<lowercase>", "<uppercase>",
                                                 "<smallcaps>", "<s>", "<sup>", "<sub>"};
constexpr std::string_view kRichTextClosing[] = {
    "</b>", "</i>", "</u>", "</lowercase>", "</uppercase>", "</smallcaps>", "</s>", "</sup>", "</sub>"};

bool IsBlank(std::string_view text) {
    // Empty text counts as blank. The unsigned char parameter matters, because isspace is
    // undefined for negative values such as bytes of UTF-8 text may have.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

Engine::Color ToColor(Engine::Color32 c) {
    return Engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

float Flag(bool value) {
    return value ? 1.0f : 0.0f;
}

float MessageScale() {
    const HUDSetting* settings = HUDSetting::Loaded();
    // Without loaded settings the default value of a fresh HUDSetting is used.
    return settings ? settings->MessageTextDeaultLocalScale() : HUDSetting().MessageTextDeaultLocalScale();
}

}  // namespace

// _hiddenByScript records an explicit request; ShowMessage and its closing callback change active
// directly and leave this flag alone.
void HUDControl::SetActive(bool value) {
    active = value;
    _hiddenByScript = !value;
}

void HUDControl::SetFloat(int id, float value) {
    Engine::Renderer* renderer = meshRenderer.Get();
    if (!renderer) return;
    Engine::MaterialPropertyBlock& block = UtilFunction::Render::GetPropertyBlock();
    // The current block is read back first, because setting a block replaces the former one;
    // without this, the values written by the other setters would be lost.
    renderer->GetPropertyBlock(block);
    block.SetFloat(id, value);
    renderer->SetPropertyBlock(block);
}

void HUDControl::SetHealthBarEnable(bool enable) {
    // Stored even when there is no renderer, since the end of a message reads it.
    hasHealth = enable;
    SetFloat(Keyword::HealthBarEnableID, Flag(enable));
}

void HUDControl::UpdateHealth(float healthPercentage) {
    SetFloat(Keyword::HealthBarID, healthPercentage);
}

void HUDControl::UpdateHealthBarColor(Engine::Color32 leftColor, Engine::Color32 rightColor) {
    SetHealthBarColor(Keyword::LeftColorID, ToColor(leftColor), Keyword::RightColorID, ToColor(rightColor));
}

void HUDControl::SetHealthBarColor(int leftColorID, Engine::Color leftColor, int rightColorID,
                                   Engine::Color rightColor) {
    Engine::Renderer* renderer = meshRenderer.Get();
    if (!renderer) return;
    Engine::MaterialPropertyBlock& block = UtilFunction::Render::GetPropertyBlock();
    renderer->GetPropertyBlock(block);
    block.SetColor(leftColorID, leftColor);
    block.SetColor(rightColorID, rightColor);
    renderer->SetPropertyBlock(block);
}

void HUDControl::SetIconEnable(bool enable) {
    SetFloat(Keyword::ImageIconEnableID, Flag(enable));
}

void HUDControl::SetTitleImageEnable(bool enable) {
    SetFloat(Keyword::TitleEnableID, Flag(enable));
}

void HUDControl::SetImage(int textureId, int enableId, Engine::Texture2D* texture) {
    Engine::Renderer* renderer = meshRenderer.Get();
    // Without a texture the previous image and its enable flag both stay as they are.
    if (!renderer || !texture) return;
    Engine::MaterialPropertyBlock& block = UtilFunction::Render::GetPropertyBlock();
    renderer->GetPropertyBlock(block);
    block.SetTexture(textureId, texture);
    // Picture and flag go out in the same block, so the image is not switched on before its
    // texture is there.
    block.SetFloat(enableId, 1.0f);
    renderer->SetPropertyBlock(block);
}

// A blank name hides the icon and works even before HUDManager is initialised; any other name
// needs the manager. The icon is switched on by SetImage once the texture arrives, not here.
void HUDControl::UpdateIconImage(const std::string& imageName) {
    TTextureManager<HUDControl>* manager = HUDManager::TextureManager();
    if (IsBlank(imageName)) {
        SetIconEnable(false);
        if (manager) {
            // A request still under way would otherwise finish later and switch the icon on again
            // through SetImage.
            manager->CancelPending(this, kIconChannel);
            manager->ReturnTexture(this);
        }
        return;
    }
    if (!manager) throw std::logic_error("HUDControl.UpdateIconImage: HUDManager.Initialize has not run");
    // The callback may run after the plate is gone, so it holds a Ref and checks it instead of
    // keeping a plain this pointer.
    Engine::Ref<HUDControl> self(this);
    manager->SetTexture(
        this, imageName,
        [self](Engine::Texture2D* texture) {
            if (HUDControl* plate = self.Get())
                plate->SetImage(Keyword::ImageIconID, Keyword::ImageIconEnableID, texture);
        },
        kIconChannel);
}

// Follows the same steps as UpdateIconImage, with the title's shader properties and its own
// channel, so cancelling a title request is kept apart from the icon's.
void HUDControl::UpdateTitleImage(const std::string& imageName) {
    TTextureManager<HUDControl>* manager = HUDManager::TextureManager();
    if (IsBlank(imageName)) {
        SetTitleImageEnable(false);
        if (manager) {
            manager->CancelPending(this, kTitleChannel);
            manager->ReturnTexture(this);
        }
        return;
    }
    if (!manager) throw std::logic_error("HUDControl.UpdateTitleImage: HUDManager.Initialize has not run");
    Engine::Ref<HUDControl> self(this);
    manager->SetTexture(
        this, imageName,
        [self](Engine::Texture2D* texture) {
            if (HUDControl* plate = self.Get())
                plate->SetImage(Keyword::TitleImageID, Keyword::TitleEnableID, texture);
        },
        kTitleChannel);
}

void HUDControl::SetNameText(const std::string& text) {
    if (Engine::TextMesh* name = nameText.Get()) name->SetText(text);
    // Text made only of spaces is still handed to the mesh but does not count as a name.
    hasName = !IsBlank(text);
}

void HUDControl::UpdateFullName(const std::string& fullName, bool hasGuildName) {
    if (IsBlank(fullName)) {
        SetNameText("");
        // Leaves before UpdateOffset, so the title keeps its last offset while there is no name.
        return;
    }
    SetNameText(fullName);
    UpdateOffset(hasGuildName);
}

void HUDControl::UpdateOffset(bool hasGuildName) {
    const Engine::Vector4 st = HUDManager::TitleTextureTilingOffset();
    Engine::Renderer* renderer = meshRenderer.Get();
    if (!renderer) return;
    Engine::MaterialPropertyBlock& block = UtilFunction::Render::GetPropertyBlock();
    renderer->GetPropertyBlock(block);
    // The first three components come from the shared title setting; the fourth is 0 with a guild
    // name and the configured offset without one.
    block.SetVector(Keyword::TitleSTNameID,
                    Engine::Vector4(st.x, st.y, st.z, hasGuildName ? 0.0f : HUDManager::NoGuildNameOffset()));
    renderer->SetPropertyBlock(block);
}

void HUDControl::SetFullNameEnabled(bool value) {
    // Only the mesh is switched; the text and hasName stay, so the plate still counts as named.
    if (Engine::TextMesh* name = nameText.Get()) name->SetEnabled(value);
}

bool HUDControl::NextMessageIndexCanShow() const {
    if (nextMessageIndex < 0 || nextMessageIndex >= static_cast<int>(messageTextList.size())) return false;
    Engine::TextMesh* text = messageTextList[nextMessageIndex].Get();
    // Checks the text's own active flag, not that of its parents, so a text under an inactive
    // parent can still count as in use.
    return text && !text->gameObject()->activeSelf();
}

// Takes the next text of the ring and plays four steps on it: scale to scale1, scale to scale2,
// move to destination1, then move to destination2 while fading. Despite their names, scaleSpeed
// and moveSpeed are durations: 0.2 and 0.5 give 3 * 0.2 + 0.5 = 1.1 seconds in all.
void HUDControl::ShowMessage(const std::string& message, Engine::Color32 msgTextColor,
                             Engine::Color32 msgOutlineColor, Engine::Vector3 destination1,
                             Engine::Vector3 destination2, float scale1, float scale2, float scaleSpeed,
                             float moveSpeed, Engine::Color32 fadeEndColor) {
    const int count = static_cast<int>(messageTextList.size());
    if (nextMessageIndex < 0 || nextMessageIndex >= count) return;
    Engine::TextMesh* text = messageTextList[nextMessageIndex].Get();
    // Advances before the checks below, so a text in use costs this message but the next call
    // tries another one. With three texts the index runs 0, 1, 2, 0.
    nextMessageIndex = nextMessageIndex + 1 >= count ? 0 : nextMessageIndex + 1;
    if (!text || text->IsDestroyRequested() || text->gameObject()->activeSelf()) return;

    text->SetText(message);
    text->color = ToColor(msgTextColor);
    text->outlineColor = ToColor(msgOutlineColor);
    text->outlineWidth = 0.2f;
    Engine::Transform* t = text->transform();
    // The text's own depth is kept throughout; only x and y are taken from TextPos and the
    // destinations.
    const float z = t->localPosition().z;
    t->SetLocalPosition(Engine::Vector3(TextPos.x, TextPos.y, z));
    // The start position serves one message; the next starts at the origin unless TextPos is set
    // again. A message dropped above leaves it untouched.
    TextPos = Engine::Vector3();

    const float s = MessageScale();
    Engine::Ref<Engine::TextMesh> ref(text);
    Engine::Ref<HUDControl> self(this);
    auto scale = [ref] { return ref ? ref->transform()->localScale().x : 0.0f; };
    auto setScale = [ref](float v) {
        if (ref) ref->transform()->SetLocalScale(Engine::Vector3(v, v, v));
    };
    auto moveTo = [ref, z](Engine::Vector3 to, float duration) {
        return Engine::Tweens::To(
            [ref] { return ref ? ref->transform()->localPosition() : Engine::Vector3(); },
            [ref](Engine::Vector3 v) {
                if (ref) ref->transform()->SetLocalPosition(v);
            },
            Engine::Vector3(to.x, to.y, z), duration);
    };
    // The last move and the fade run together over scaleSpeed.
    auto fade = std::make_shared<Engine::Color>();
    // Shared between the two lambdas below: the getter stores the starting colour and position,
    // the setter blends from them.
    auto from = std::make_shared<Engine::Vector3>();
    const Engine::Color fadeEnd = ToColor(fadeEndColor);
    const Engine::Vector3 end(destination2.x, destination2.y, z);
    auto last = Engine::Tweens::To(
        [ref, fade, from] {
            // Read when the tween asks for its start value rather than while the sequence is
            // built, as the earlier steps still move the text. The comma puts both assignments
            // under the one check.
            if (ref) *fade = ref->color, *from = ref->transform()->localPosition();
            return 0.0f;
        },
        [ref, fade, from, fadeEnd, end](float k) {
            if (!ref) return;
            // k runs from 0 to 1: from x = 10 to x = 30, k = 0.5 gives 20.
            ref->transform()->SetLocalPosition(*from + (end - *from) * k);
            ref->color = *fade + (fadeEnd - *fade) * k;
        },
        1.0f, scaleSpeed);
    Engine::SequencePtr sequence = Engine::Tweens::NewSequence();
    sequence->Append(Engine::Tweens::To(scale, setScale, s * scale1, scaleSpeed))
        .Append(Engine::Tweens::To(scale, setScale, s * scale2, scaleSpeed))
        .Append(moveTo(destination1, moveSpeed))
        .Append(last)
        .AppendCallback([ref, self] {
            // Deactivating the text is what frees its place in the ring, since ShowMessage and
            // NextMessageIndexCanShow look at that flag.
            if (ref) ref->gameObject()->SetActive(false);
            if (HUDControl* plate = self.Get()) plate->active = plate->hasName || plate->hasHealth;
        });
    // Ties the sequence to the text's object; the Ref checks in the lambdas cover a text that
    // disappears in between.
    sequence->SetLink(text->gameObject());
    active = true;
    text->gameObject()->SetActive(true);
}

std::string HUDControl::GetSpace(int count) {
    // A negative count gives an empty string; cast unchanged it would become a huge size and the
    // constructor would throw.
    return std::string(static_cast<size_t>(std::max(count, 0)), ' ');
}

std::string HUDControl::SetTextFontStyleRichText(std::string_view value, int fontStyle) {
    std::string result(value);
    for (int k = 0; k < 9; ++k) {
        // Lower bits end up innermost: style 3 turns a into <i><b>a</b></i>. Bits beyond the nine
        // known tags are ignored.
        if (!(fontStyle & (1 << k))) continue;
        result.insert(0, kRichTextOpening[k]);
        result.append(kRichTextClosing[k]);
    }
    return result;
}

void HUDControl::SetTexture(Engine::Texture2D*) {
    throw std::logic_error("HUDControl.SetTexture is not implemented");
}

void HUDControl::Dispose() {
    throw std::logic_error("HUDControl.Dispose is not implemented");
}

void HUDControl::OnDestroy() {
    // Named without a channel, unlike the image setters, because the whole plate is going away.
    // The manager may be null here, for instance when it was not initialised.
    if (TTextureManager<HUDControl>* manager = HUDManager::TextureManager()) manager->CancelPending(this);
}

}  // namespace Kestrune::HUD
