#pragma once
// WbnCharacterMaker: the game's authoring screen. It keeps the screen's choices consistent with
// the NPC tables of the content project: a combined model selects its avatar from the appearance
// table, an avatar selects a combined model of its own, and in parts mode each part offers the
// partial models the NPC combination table lists for the avatar and part. Main thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kestrune/characters/authoring/character_maker.h"
#include "kestrune/characters/model_loader/model_tables.h"

namespace Kestrune::Character {

class WbnCharacterMaker final : public CharacterMaker {
public:
    int32_t currentAvatarValue = 1;

    // Whole decimal numbers in range (blanks around and a leading "+" allowed).
    static std::optional<uint16_t> ParseUShort(const std::string& text);
    static std::optional<uint8_t> ParseByte(const std::string& text);

protected:
    void OnAvatarChanged(int index) override;
    void OnCombineFbxChanged(int index) override;
    void UpdatePartialBody() override;

private:
    // The tables, read on first use.
    const std::map<int32_t, uint8_t>& SingleData();
    const NpcCombineTable& CombineData();
    // The dropdowns' options parsed, once per scan.
    void ParseOptions();
    // Whether the combined model of option `index` belongs to the current avatar.
    bool BelongsToCurrentAvatar(int index);

    std::optional<std::map<int32_t, uint8_t>> singleData;
    std::optional<NpcCombineTable> combineData;
    std::vector<std::optional<uint16_t>> combinedOptions;
    std::vector<std::optional<uint8_t>> avatarOptions;
    int parsedGeneration = -1;
};

}  // namespace Kestrune::Character
