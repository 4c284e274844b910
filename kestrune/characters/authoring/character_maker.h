#pragma once
// CharacterMaker: the development-time screen that assembles a character from the source files
// of the content project. It scans the folders the character settings name, offers the keys in
// dropdowns, applies the choices to one character model through its setters every frame, turns
// the model and orbits the main camera with sliders, and asks the model to combine its parts
// under a character number. Widgets are scene references; problems are logged, nothing is
// written by the screen. Main thread.
//
// Rows: the template rows are the first row of their kind, further rows are copies under the
// same parent. In a part row the first dropdown is the model, the second the material; an
// accessory row adds the parent as the third; the model dropdown's child "Text" shows the
// setting's name. A colour row has the label "Text" and the sliders "Slider_R", "Slider_G",
// "Slider_B", each showing its value in its first text.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "kestrune/characters/appearance/character_model.h"
#include "kestrune/characters/authoring/resource_scan.h"
#include "kestrune/characters/settings/character_settings.h"

namespace Kestrune::Character {

class CharacterMaker : public Engine::Behaviour {
public:
    static constexpr const char* kNoneOption = "不使用";
    // The engine's template-file extension.
    static constexpr const char* kTemplateExtension = ".template";

    // Scene references.
    Engine::Ref<Engine::Slider> Slider_Horizontal;
    Engine::Ref<Engine::Slider> Slider_Vertical;
    Engine::Ref<Engine::Slider> Slider_Scale;
    Engine::Ref<Engine::LayoutGroup> BodyLayout;
    Engine::Ref<Engine::LayoutGroup> AccessoryLayout;
    Engine::Ref<Engine::LayoutGroup> ColorLayout;
    Engine::Ref<Engine::GameObject> BasePart;
    Engine::Ref<Engine::GameObject> BaseAccessory;
    Engine::Ref<Engine::GameObject> BaseColor;
    Engine::Ref<Engine::Dropdown> Dropdown_Avatar;
    Engine::Ref<Engine::Dropdown> Dropdown_Animator;
    Engine::Ref<Engine::Dropdown> Dropdown_Expression;
    Engine::Ref<Engine::Dropdown> Dropdown_Body;
    Engine::Ref<Engine::Dropdown> Dropdown_CombineFbx;
    Engine::Ref<Engine::Dropdown> Dropdown_CombineMaterial;
    Engine::Ref<Engine::InputField> InputField_Output;
    Engine::Ref<Engine::Button> Button_Output;
    // The button that starts the scan (the engine's buttons carry no authored calls).
    Engine::Ref<Engine::Button> Button_UpdateResources;
    Engine::Ref<Engine::Transform> CharacterRoot;
    Engine::Ref<Engine::Transform> LookAt;

    // The scan: every configured folder under the content project (ModelLoader::ProjectRoot),
    // then the avatar, expression, body and accessory dropdowns are refilled.
    void UpdateResources();
    // Checks the character number and the existing outputs, then asks the model to combine.
    void OnOutputClick();

    const std::shared_ptr<CharacterModel>& Model() const { return characterModel; }
    const Authoring::ScannedResources& Scanned() const { return scanned; }
    bool CombinedBodyMode() const { return !Dropdown_Body || Dropdown_Body->value() == 0; }

    struct PartRow {
        Engine::Ref<Engine::GameObject> row;
        Engine::Ref<Engine::Dropdown> model;
        Engine::Ref<Engine::Dropdown> material;
    };
    struct AccessoryRow {
        Engine::Ref<Engine::GameObject> row;
        Engine::Ref<Engine::Dropdown> model;
        Engine::Ref<Engine::Dropdown> material;
        Engine::Ref<Engine::Dropdown> parent;
    };
    struct ColorRow {
        Engine::Ref<Engine::GameObject> row;
        Engine::Ref<Engine::Text> label;
        std::array<Engine::Ref<Engine::Slider>, 3> sliders;
        std::array<Engine::Ref<Engine::Text>, 3> values;
    };
    const std::vector<PartRow>& PartRows() const { return partRows; }
    const std::vector<AccessoryRow>& AccessoryRows() const { return accessoryRows; }
    const std::vector<ColorRow>& ColorRows() const { return colorRows; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    virtual void OnAvatarChanged(int index);
    virtual void OnCombineFbxChanged(int index);
    // Shows the widgets of the body mode `Dropdown_Body` chooses.
    virtual void UpdateBody();
    // Refills the part model dropdowns, then their materials.
    virtual void UpdatePartialBody();
    // Refills the material dropdown of every part whose model changed.
    virtual void UpdateBodyMaterial();

    // Replaces a dropdown's options and selects `value` (clamped) without notifying.
    static void Fill(Engine::Dropdown* dropdown, const std::vector<std::string>& options, int value = 0);
    static std::vector<std::string> Keys(const Authoring::ModelKeys& models);
    static std::optional<int> ParseKey(const std::string& text);
    // Counts scans, so derived screens can rebuild what they derived from the options.
    int ScanGeneration() const { return scanGeneration; }

    std::shared_ptr<CharacterModel> characterModel;
    Authoring::ScannedResources scanned;
    std::vector<PartRow> partRows;
    std::vector<AccessoryRow> accessoryRows;
    std::vector<ColorRow> colorRows;
    // The model index each row's materials were filled for (-1: none); kRefill: fill again.
    static constexpr int kRefill = -2;
    std::vector<int> lastPartIndexes;
    std::vector<int> lastAccessoryIndexes;

    bool layoutIsDirty = false;
    bool avatarIsDirty = false;
    bool animatorIsDirty = false;
    bool expressionIsDirty = false;
    bool bodyIsDirty = false;
    bool bodyMaterialIsDirty = false;
    bool accessoryIsDirty = false;
    bool colorIsDirty = false;

private:
    void BuildRows(const CharacterSettings& settings);
    void UpdateAccessoryMaterial(int accessory);
    void Apply(const CharacterSettings& settings);
    void LoadBodyMaterial(const CharacterSettings& settings);
    void OnLoadBodyMaterial(const std::string& name, Engine::Material* material);
    void ReleaseBodyMaterial();
    void TurnAndOrbit();
    void Relayout();
    static void WriteValue(const ColorRow& row, int channel);
    std::optional<std::filesystem::path> FindUnder(const std::filesystem::path& folder,
                                                   const std::string& suffix) const;

    std::string bodyMaterialHeld;     // the material asset the screen is a user of
    std::string bodyMaterialLoading;  // the latest material request
    int scanGeneration = 0;
    bool started = false;
};

}  // namespace Kestrune::Character
