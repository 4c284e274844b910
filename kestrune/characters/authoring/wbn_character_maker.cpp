#include "kestrune/characters/authoring/wbn_character_maker.h"

#include <cctype>

#include "engine/log/debug.h"
#include "engine/text/format.h"
#include "kestrune/characters/model_loader/model_loader.h"

namespace Kestrune::Character {
namespace {

std::optional<uint32_t> ParseUnsigned(const std::string& text, uint32_t max) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin < end && text[begin] == '+') ++begin;
    if (begin == end) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        if (value > max) return std::nullopt;
    }
    return value;
}

std::string OptionText(const Engine::Ref<Engine::Dropdown>& dropdown, int index) {
    if (!dropdown || index < 0 || index >= static_cast<int>(dropdown->options().size())) return {};
    return dropdown->options()[index].text;
}

}  // namespace

std::optional<uint16_t> WbnCharacterMaker::ParseUShort(const std::string& text) {
    if (const auto value = ParseUnsigned(text, 65535)) return static_cast<uint16_t>(*value);
    return std::nullopt;
}

std::optional<uint8_t> WbnCharacterMaker::ParseByte(const std::string& text) {
    if (const auto value = ParseUnsigned(text, 255)) return static_cast<uint8_t>(*value);
    return std::nullopt;
}

const std::map<int32_t, uint8_t>& WbnCharacterMaker::SingleData() {
    if (!singleData) singleData = ModelLoader::GetNpcSingleData();
    return *singleData;
}

const NpcCombineTable& WbnCharacterMaker::CombineData() {
    if (!combineData) combineData = ModelLoader::GetNpcCombimeData();
    return *combineData;
}

void WbnCharacterMaker::ParseOptions() {
    if (parsedGeneration == ScanGeneration()) return;
    parsedGeneration = ScanGeneration();
    combinedOptions.clear();
    avatarOptions.clear();
    if (Dropdown_CombineFbx)
        for (const Engine::OptionData& option : Dropdown_CombineFbx->options())
            combinedOptions.push_back(ParseUShort(option.text));
    if (Dropdown_Avatar)
        for (const Engine::OptionData& option : Dropdown_Avatar->options())
            avatarOptions.push_back(ParseByte(option.text));
}

bool WbnCharacterMaker::BelongsToCurrentAvatar(int index) {
    ParseOptions();
    if (index < 0 || index >= static_cast<int>(combinedOptions.size()) || !combinedOptions[index])
        return false;
    const auto& single = SingleData();
    const auto it = single.find(*combinedOptions[index]);
    return it != single.end() && it->second == currentAvatarValue;
}

void WbnCharacterMaker::OnCombineFbxChanged(int index) {
    CharacterMaker::OnCombineFbxChanged(index);
    if (!CombinedBodyMode() || !Dropdown_CombineFbx) return;
    const std::string option = OptionText(Dropdown_CombineFbx, index);
    if (option.empty()) return;
    ParseOptions();
    const std::optional<uint16_t> id =
        index < static_cast<int>(combinedOptions.size()) ? combinedOptions[index] : std::nullopt;
    if (!id) {
        Engine::Debug::LogWarning("編號 " + option + " 不是合法的 ushort, 無法自動更新 Avatar 下拉選單");
        return;
    }
    const auto& single = SingleData();
    const auto found = single.find(*id);
    if (found == single.end()) {
        Engine::Debug::LogWarning("編號 " + option +
                                  " 未被定義在 NpcAppearanceData 表中, 無法自動更新 Avatar 下拉選單");
        return;
    }
    if (found->second == currentAvatarValue || !Dropdown_Avatar) return;
    for (size_t j = 0; j < avatarOptions.size(); ++j)
        if (avatarOptions[j] == found->second) {
            const int target = static_cast<int>(j);
            if (Dropdown_Avatar->value() == target)
                OnAvatarChanged(target);  // shown already; the value alone would not notify
            else
                Dropdown_Avatar->SetValue(target);
            return;
        }
    Engine::Debug::LogWarning(
        Engine::Strings::Format("CharacterMaker: avatar {0} is not among the avatar options", found->second));
}

void WbnCharacterMaker::OnAvatarChanged(int index) {
    CharacterMaker::OnAvatarChanged(index);
    const std::string option = OptionText(Dropdown_Avatar, index);
    if (option.empty()) return;
    const std::optional<uint16_t> avatar = ParseUShort(option);
    if (!avatar) {
        Engine::Debug::LogWarning("Avatar 下拉選單的選項 " + option + "不是合法的 ushort, 無法更新 Avatar");
        return;
    }
    currentAvatarValue = *avatar;
    if (!CombinedBodyMode()) {
        UpdatePartialBody();
        return;
    }
    if (!Dropdown_CombineFbx || BelongsToCurrentAvatar(Dropdown_CombineFbx->value())) return;
    for (size_t j = 0; j < combinedOptions.size(); ++j)
        if (BelongsToCurrentAvatar(static_cast<int>(j))) {
            Dropdown_CombineFbx->SetValue(static_cast<int>(j));
            return;
        }
    Engine::Debug::LogWarning(Engine::Strings::Format("專案中沒有屬於 {0} 體型的資源,", currentAvatarValue) +
                              " 或該體型未被定義在 NpcAppearanceData 表中, 無法自動更新 Body 下拉選單");
}

void WbnCharacterMaker::UpdatePartialBody() {
    const NpcCombineTable& table = CombineData();
    const auto avatar = currentAvatarValue >= 0 && currentAvatarValue <= 255
                            ? table.find(static_cast<uint8_t>(currentAvatarValue))
                            : table.end();
    for (size_t i = 0; i < partRows.size(); ++i) {
        std::vector<std::string> options;
        if (avatar != table.end())
            if (auto part = avatar->second.find(static_cast<uint8_t>(i));
                i <= 255 && part != avatar->second.end())
                for (uint16_t id : part->second) options.push_back(Engine::Strings::Format("{0:00000}", id));
        Fill(partRows[i].model.Get(), options);
        lastPartIndexes[i] = kRefill;
    }
    UpdateBodyMaterial();
}

}  // namespace Kestrune::Character
