/*
 * Drives one character model from the widgets of an authoring screen. Start creates the model and
 * the rows, and UpdateResources fills the dropdowns from a scan. Listeners refill dependent
 * dropdowns and raise dirty flags; on the next Update, Apply clears each raised flag and passes
 * the selected captions, parsed as integer keys, to the model's setters. The material of the
 * combined body, or of part 0, is also loaded so that its colours can seed the sliders. Two name
 * strings record which material is held and which is requested, and decide what is given back.
 */
#include "kestrune/characters/authoring/character_maker.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <regex>
#include <system_error>

#include "engine/core/instantiate.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/model_loader/model_loader.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune::Character {
namespace {

using Resource::KesResource;
using Resource::ResourceUser;

// Both arrays, the slider and text arrays of a row and the rgb triples share one channel index: 0
// red, 1 green, 2 blue.
constexpr std::array<const char*, 3> kColorSliders = {"Slider_R", "Slider_G", "Slider_B"};
constexpr std::array<const char*, 3> kColorFormats = {"R: {0:0.00}", "G: {0:0.00}", "B: {0:0.00}"};

// Depth first: a child's whole subtree is searched before its next sibling. The root's own name is
// not tested.
Engine::Transform* FindDescendant(Engine::Transform* root, std::string_view name) {
    if (!root) return nullptr;
    for (Engine::Transform* child : root->children()) {
        if (child->gameObject()->name() == name) return child;
        if (Engine::Transform* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

template <class T>
T* ComponentOfChild(Engine::Transform* parent, std::string_view name) {
    if (!parent) return nullptr;
    // Looks at direct children only, and the first one with the name decides: a later child of the
    // same name is not tried, even if the first lacks the component.
    for (Engine::Transform* child : parent->children())
        if (child->gameObject()->name() == name) return child->gameObject()->GetComponent<T>();
    return nullptr;
}

void SetActive(Engine::Component* widget, bool active) {
    if (widget) widget->gameObject()->SetActive(active);
}

// A missing dropdown reads as empty text, which ParseKey turns into "no key", so callers need no
// separate null test.
std::string Caption(const Engine::Ref<Engine::Dropdown>& dropdown) {
    return dropdown ? dropdown->selectedText() : std::string();
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

void CharacterMaker::Fill(Engine::Dropdown* dropdown, const std::vector<std::string>& options, int value) {
    if (!dropdown) return;
    std::vector<Engine::OptionData> data;
    data.reserve(options.size());
    for (const std::string& option : options) data.push_back({option, {}});
    // The options go in before the value, because the value is clamped to the options present. No
    // listener runs, so whoever calls this must raise the dirty flags and refill dependent
    // dropdowns itself.
    dropdown->SetOptions(std::move(data));
    dropdown->SetValueWithoutNotify(value);
    dropdown->RefreshShownValue();
}

// The keys keep the container's iteration order, which becomes the order of the options.
std::vector<std::string> CharacterMaker::Keys(const Authoring::ModelKeys& models) {
    std::vector<std::string> keys;
    for (const auto& [key, materials] : models) keys.push_back(key);
    return keys;
}

std::optional<int> CharacterMaker::ParseKey(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be a number that fits an int: "12" gives 12, while "12a" stops before
    // the end and gives no key. Blanks in front, a plus sign and overflow are refused too.
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

void CharacterMaker::Start() {
    // Set even when the setup below gives up early; Update still does nothing then, because it
    // also asks for a model.
    started = true;
    const CharacterSettings* settings = CharacterSettings::Loaded();
    if (!settings) {
        Engine::Debug::LogError("CharacterMaker: the character settings are not loaded");
        return;
    }
    if (!CharacterRoot) {
        Engine::Debug::LogError("CharacterMaker: CharacterRoot is not set");
        return;
    }
    characterModel = KesCharacter::GetCharacterModel(CharacterRoot.Get(), {});

    // Listeners hold this reference instead of a bare `this` and test it on each call, so a widget
    // that outlives the screen calls into nothing.
    const Engine::Ref<CharacterMaker> self(this);
    // The handler is a plain function pointer, so the lambdas passed in cannot capture and get the
    // screen as an argument instead.
    auto bind = [&self](const Engine::Ref<Engine::Dropdown>& dropdown,
                        void (*handler)(CharacterMaker&, int)) {
        if (dropdown)
            dropdown->onValueChanged.Add([self, handler](int value) {
                if (CharacterMaker* maker = self.Get()) handler(*maker, value);
            });
    };
    bind(Dropdown_Avatar, [](CharacterMaker& m, int v) { m.OnAvatarChanged(v); });
    bind(Dropdown_Animator, [](CharacterMaker& m, int) { m.animatorIsDirty = true; });
    bind(Dropdown_Expression, [](CharacterMaker& m, int) { m.expressionIsDirty = true; });
    bind(Dropdown_Body, [](CharacterMaker& m, int) { m.UpdateBody(); });
    bind(Dropdown_CombineFbx, [](CharacterMaker& m, int v) { m.OnCombineFbxChanged(v); });
    // Both flags are needed: the body takes the new material key, and the colour sliders take
    // their values from the new material.
    bind(Dropdown_CombineMaterial,
         [](CharacterMaker& m, int) { m.bodyIsDirty = m.bodyMaterialIsDirty = true; });
    if (Button_Output)
        Button_Output->onClick.Add([self] {
            if (CharacterMaker* maker = self.Get()) maker->OnOutputClick();
        });
    if (Button_UpdateResources)
        Button_UpdateResources->onClick.Add([self] {
            if (CharacterMaker* maker = self.Get()) maker->UpdateResources();
        });

    // The rows must exist before UpdateBody, which shows or hides the part rows according to the
    // body mode.
    BuildRows(*settings);
    UpdateBody();
}

void CharacterMaker::BuildRows(const CharacterSettings& settings) {
    const Engine::Ref<CharacterMaker> self(this);
    // The rows of a kind: the template itself, then copies under the template's parent.
    auto makeRows = [](const Engine::Ref<Engine::GameObject>& base, size_t count) {
        std::vector<Engine::GameObject*> rows;
        // A missing template yields no rows at all. Otherwise row i belongs to setting i, and
        // later code relies on that shared index.
        for (size_t i = 0; base && i < count; ++i)
            rows.push_back(i == 0 ? base.Get()
                                  : Engine::Instantiate(*base, base->transform()->parent(), false));
        return rows;
    };
    auto dropdownsOf = [](Engine::GameObject* row) {
        std::vector<Engine::Dropdown*> dropdowns;
        row->GetComponentsInChildren(dropdowns, true);
        return dropdowns;
    };

    const auto& parts = settings.PartSettings();
    // With no settings the template is nobody's row, so it is hidden instead of standing there
    // unused.
    if (BasePart && parts.empty()) BasePart->SetActive(false);
    if (!BasePart && !parts.empty()) Engine::Debug::LogWarning("CharacterMaker: BasePart is not set");
    // Every copy is made before any listener is added, so no copy takes a listener along.
    const auto partObjects = makeRows(BasePart, parts.size());
    const auto accessoryObjects = makeRows(BaseAccessory, settings.AccessorySettings().size());
    const auto colorObjects = makeRows(BaseColor, settings.ColorSettings().size());
    for (size_t i = 0; i < partObjects.size(); ++i) {
        PartRow row;
        row.row = partObjects[i];
        const auto dropdowns = dropdownsOf(row.row.Get());
        if (dropdowns.size() > 0) row.model = dropdowns[0];
        if (dropdowns.size() > 1) row.material = dropdowns[1];
        if (row.model) {
            if (auto* label = ComponentOfChild<Engine::Text>(row.model->transform(), "Text"))
                label->SetText(parts[i].Name());
            // The listener does not pass its row, since UpdateBodyMaterial finds the changed one
            // by comparing each row's index with the last one seen.
            row.model->onValueChanged.Add([self](int) {
                if (CharacterMaker* maker = self.Get()) maker->UpdateBodyMaterial();
            });
        }
        if (row.material)
            row.material->onValueChanged.Add([self, i](int) {
                if (CharacterMaker* maker = self.Get()) {
                    maker->bodyIsDirty = true;
                    // Part 0 is the one whose material supplies the colours when the body is built
                    // from parts, so only its row asks for a new material load.
                    if (i == 0) maker->bodyMaterialIsDirty = true;
                }
            });
        partRows.push_back(row);
    }
    // kRefill (-2) differs from both a real index and the -1 of a missing dropdown, so the first
    // pass fills every row.
    lastPartIndexes.assign(partRows.size(), kRefill);

    const auto& accessories = settings.AccessorySettings();
    if (BaseAccessory && accessories.empty()) BaseAccessory->SetActive(false);
    if (!BaseAccessory && !accessories.empty())
        Engine::Debug::LogWarning("CharacterMaker: BaseAccessory is not set");
    for (size_t i = 0; i < accessoryObjects.size(); ++i) {
        AccessoryRow row;
        row.row = accessoryObjects[i];
        const auto dropdowns = dropdownsOf(row.row.Get());
        if (dropdowns.size() > 0) row.model = dropdowns[0];
        if (dropdowns.size() > 1) row.material = dropdowns[1];
        if (dropdowns.size() > 2) row.parent = dropdowns[2];
        const int index = static_cast<int>(i);
        if (row.model) {
            if (auto* label = ComponentOfChild<Engine::Text>(row.model->transform(), "Text"))
                label->SetText(accessories[i].Name());
            // Unlike the part rows, accessories are refreshed one at a time, so the listener
            // carries its row's index.
            row.model->onValueChanged.Add([self, index](int) {
                if (CharacterMaker* maker = self.Get()) maker->UpdateAccessoryMaterial(index);
            });
        }
        // Material and parent have no dependent dropdown, so a change only has to mark the
        // accessories for the next Apply.
        for (const auto& dropdown : {row.material, row.parent})
            if (dropdown)
                dropdown->onValueChanged.Add([self](int) {
                    if (CharacterMaker* maker = self.Get()) maker->accessoryIsDirty = true;
                });
        accessoryRows.push_back(row);
    }
    lastAccessoryIndexes.assign(accessoryRows.size(), kRefill);

    const auto& colors = settings.ColorSettings();
    if (BaseColor && colors.empty()) BaseColor->SetActive(false);
    if (!BaseColor && !colors.empty()) Engine::Debug::LogWarning("CharacterMaker: BaseColor is not set");
    for (size_t i = 0; i < colorObjects.size(); ++i) {
        ColorRow row;
        row.row = colorObjects[i];
        Engine::Transform* rowTransform = row.row->transform();
        row.label = ComponentOfChild<Engine::Text>(rowTransform, "Text");
        if (row.label) row.label->SetText(colors[i].Name());
        for (size_t c = 0; c < 3; ++c) {
            Engine::Transform* node = FindDescendant(rowTransform, kColorSliders[c]);
            // A row may lack a channel's slider: its entry stays null and Apply uses 1 for that
            // channel.
            if (!node) continue;
            row.sliders[c] = node->gameObject()->GetComponent<Engine::Slider>();
            row.values[c] = node->gameObject()->GetComponentInChildren<Engine::Text>(true);
            if (!row.sliders[c]) continue;
            row.sliders[c]->SetValueWithoutNotify(1);
            row.sliders[c]->onValueChanged.Add([self](float) {
                if (CharacterMaker* maker = self.Get()) maker->colorIsDirty = true;
            });
        }
        colorRows.push_back(row);
    }
    // Makes the first Apply write the value texts and give the model the starting colours.
    colorIsDirty = true;
    layoutIsDirty = true;
}

void CharacterMaker::UpdateResources() {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    if (!settings) {
        Engine::Debug::LogError("CharacterMaker: the character settings are not loaded");
        return;
    }
    // Everything below reads `scanned`, so the scan has to be stored before any dropdown is
    // refilled.
    scanned = Authoring::ScanResources(*settings, ModelLoader::ProjectRoot());
    ++scanGeneration;

    std::vector<std::string> avatars;
    for (const auto& [key, animators] : scanned.avatars) avatars.push_back(key);
    Fill(Dropdown_Avatar.Get(), avatars);

    std::vector<std::string> expressions{kNoneOption};
    expressions.insert(expressions.end(), scanned.expressions.begin(), scanned.expressions.end());
    // Index 0 is the "none" entry, so 1 preselects the first scanned expression. If the scan found
    // none, the clamp brings the selection back to 0.
    Fill(Dropdown_Expression.Get(), expressions, 1);
    expressionIsDirty = true;

    Fill(Dropdown_CombineFbx.Get(), Keys(scanned.combinedModels));
    UpdatePartialBody();

    const auto& accessorySettings = settings->AccessorySettings();
    const auto& bones = settings->BoneSettings();
    // Bounded by both counts, because the rows were built in Start while the settings are fetched
    // anew here, and there are no rows without a template.
    for (size_t i = 0; i < accessoryRows.size() && i < accessorySettings.size(); ++i) {
        // "None" takes index 0 and real models start at 1, which is why the accessory code tests
        // for an index above 0.
        std::vector<std::string> models{kNoneOption};
        if (i < scanned.accessories.size()) {
            const auto keys = Keys(scanned.accessories[i]);
            models.insert(models.end(), keys.begin(), keys.end());
        }
        Fill(accessoryRows[i].model.Get(), models);
        // Apply hands the model this dropdown's index, not a key, so option n has to stay entry n
        // of the parent settings. Leaving one out would shift all that follow.
        std::vector<std::string> parents;
        for (const ParentSettings& parent : accessorySettings[i].ParentSettings()) {
            const int bone = parent.ParentBone();
            // A bone index outside the bone settings keeps its place, shown as the number.
            parents.push_back(bone >= 0 && bone < static_cast<int>(bones.size()) ? bones[bone].Name()
                                                                                 : std::to_string(bone));
        }
        Fill(accessoryRows[i].parent.Get(), parents);
        // The new list may leave the same index selected, for example 0 before and after. Without
        // the reset the materials of the old scan would stay in the dropdown.
        lastAccessoryIndexes[i] = kRefill;
        UpdateAccessoryMaterial(static_cast<int>(i));
    }

    // Fill does not notify, so the dependent lists are refilled by calling the handlers directly.
    // They go by the caption and ignore the index.
    OnAvatarChanged(Dropdown_Avatar ? Dropdown_Avatar->value() : -1);
    OnCombineFbxChanged(Dropdown_CombineFbx ? Dropdown_CombineFbx->value() : -1);
    layoutIsDirty = true;
}

void CharacterMaker::OnAvatarChanged(int) {
    std::vector<std::string> animators;
    // A caption that is not in the scan, such as that of a missing dropdown, leaves the animator
    // list empty.
    if (auto it = scanned.avatars.find(Caption(Dropdown_Avatar)); it != scanned.avatars.end())
        animators.assign(it->second.begin(), it->second.end());
    Fill(Dropdown_Animator.Get(), animators);
    avatarIsDirty = true;
    animatorIsDirty = true;
}

void CharacterMaker::OnCombineFbxChanged(int) {
    std::vector<std::string> materials;
    if (auto it = scanned.combinedModels.find(Caption(Dropdown_CombineFbx));
        it != scanned.combinedModels.end())
        materials.assign(it->second.begin(), it->second.end());
    Fill(Dropdown_CombineMaterial.Get(), materials);
    bodyIsDirty = true;
    bodyMaterialIsDirty = true;
}

// The two body modes use different dropdowns, so a switch changes which keys count without any of
// those dropdowns changing. Hence both body flags are raised here. The output field and button
// belong to the mode built from parts, as OnOutputClick names its result after the part rows.
void CharacterMaker::UpdateBody() {
    const bool combined = CombinedBodyMode();
    SetActive(Dropdown_CombineFbx.Get(), combined);
    SetActive(Dropdown_CombineMaterial.Get(), combined);
    for (const PartRow& row : partRows)
        if (row.row) row.row->SetActive(!combined);
    SetActive(InputField_Output.Get(), !combined);
    SetActive(Button_Output.Get(), !combined);
    bodyIsDirty = true;
    bodyMaterialIsDirty = true;
    layoutIsDirty = true;
}

void CharacterMaker::UpdatePartialBody() {
    for (size_t i = 0; i < partRows.size(); ++i) {
        Fill(partRows[i].model.Get(),
             i < scanned.parts.size() ? Keys(scanned.parts[i]) : std::vector<std::string>{});
        // Forces a refill even if the selected index is the same as before the scan.
        lastPartIndexes[i] = kRefill;
    }
    UpdateBodyMaterial();
}

void CharacterMaker::UpdateBodyMaterial() {
    for (size_t i = 0; i < partRows.size(); ++i) {
        const PartRow& row = partRows[i];
        const int index = row.model ? row.model->value() : -1;
        // An unchanged row keeps the material chosen in it: moving part 2 from model 0 to model 3
        // refills only part 2, while parts 0 and 1 keep their selection.
        if (index == lastPartIndexes[i]) continue;
        lastPartIndexes[i] = index;
        std::vector<std::string> materials;
        if (i < scanned.parts.size())
            if (auto it = scanned.parts[i].find(Caption(row.model)); it != scanned.parts[i].end())
                materials.assign(it->second.begin(), it->second.end());
        Fill(row.material.Get(), materials);
    }
    bodyIsDirty = true;
    bodyMaterialIsDirty = true;
}

void CharacterMaker::UpdateAccessoryMaterial(int accessory) {
    const AccessoryRow& row = accessoryRows[accessory];
    const int index = row.model ? row.model->value() : -1;
    if (index != lastAccessoryIndexes[accessory]) {
        lastAccessoryIndexes[accessory] = index;
        std::vector<std::string> materials;
        const size_t slot = static_cast<size_t>(accessory);
        // Index 0 is "none" and -1 a missing dropdown; both leave the material list empty.
        if (index > 0 && slot < scanned.accessories.size())
            if (auto it = scanned.accessories[slot].find(Caption(row.model));
                it != scanned.accessories[slot].end())
                materials.assign(it->second.begin(), it->second.end());
        Fill(row.material.Get(), materials);
    }
    // Raised even when the index is unchanged, since a rescan can put another key at the same
    // index.
    accessoryIsDirty = true;
}

void CharacterMaker::Update() {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    // Settings and model are tested every frame: Start may have returned without a model, and the
    // model may have been disposed since.
    if (!started || !settings || !characterModel || characterModel->Disposed()) return;
    Apply(*settings);
    TurnAndOrbit();
}

// Each flag is cleared before its work, so a flag raised during the work survives to the next
// frame. The order matters: the avatar precedes its animator, and the body material precedes the
// colours, so that a load answered at once has filled the sliders before they are read.
void CharacterMaker::Apply(const CharacterSettings& settings) {
    CharacterModel& model = *characterModel;
    if (layoutIsDirty) {
        layoutIsDirty = false;
        Relayout();
    }
    if (avatarIsDirty) {
        avatarIsDirty = false;
        // Without a valid avatar key no call is made. A missing animator key is passed as -1 along
        // with the avatar.
        if (const auto avatar = ParseKey(Caption(Dropdown_Avatar)))
            model.SetAvatar(*avatar, ParseKey(Caption(Dropdown_Animator)).value_or(-1));
    }
    // OnAvatarChanged raises this flag as well, so after an avatar change the animator key is also
    // sent on its own.
    if (animatorIsDirty) {
        animatorIsDirty = false;
        if (const auto animator = ParseKey(Caption(Dropdown_Animator))) model.SetAnimator(*animator);
    }
    if (expressionIsDirty) {
        expressionIsDirty = false;
        // Expression 0 stands for "none": index 0, an empty selection and a caption that is no
        // number all end there.
        if (Dropdown_Expression)
            model.SetExpression(
                Dropdown_Expression->value() <= 0 ? 0 : ParseKey(Caption(Dropdown_Expression)).value_or(0));
    }
    if (bodyIsDirty) {
        bodyIsDirty = false;
        if (CombinedBodyMode()) {
            // The two modes exclude each other, so choosing one sets the keys of the other to 0.
            model.SetCombine(ParseKey(Caption(Dropdown_CombineFbx)).value_or(0),
                             ParseKey(Caption(Dropdown_CombineMaterial)).value_or(0));
            // Runs over the settings rather than the rows, so parts without a row are set to 0 as
            // well.
            for (size_t i = 0; i < settings.PartSettings().size(); ++i)
                model.SetPart(static_cast<int>(i), 0, 0);
        } else {
            model.SetCombine(0, 0);
            for (size_t i = 0; i < partRows.size(); ++i)
                model.SetPart(static_cast<int>(i), ParseKey(Caption(partRows[i].model)).value_or(0),
                              ParseKey(Caption(partRows[i].material)).value_or(0));
        }
    }
    if (bodyMaterialIsDirty) {
        bodyMaterialIsDirty = false;
        LoadBodyMaterial(settings);
    }
    if (accessoryIsDirty) {
        accessoryIsDirty = false;
        for (size_t i = 0; i < accessoryRows.size(); ++i) {
            const AccessoryRow& row = accessoryRows[i];
            // The index is tested before the caption is parsed, so the "none" entry gives key 0
            // without depending on its wording.
            const int modelKey =
                row.model && row.model->value() > 0 ? ParseKey(Caption(row.model)).value_or(0) : 0;
            // Model and material are keys parsed from captions, but the parent is the dropdown's
            // index, or -1 without a dropdown.
            model.SetAccessory(static_cast<int>(i), modelKey, ParseKey(Caption(row.material)).value_or(0),
                               row.parent ? row.parent->value() : -1);
        }
    }
    if (colorIsDirty) {
        colorIsDirty = false;
        for (size_t i = 0; i < colorRows.size(); ++i) {
            const ColorRow& row = colorRows[i];
            // A channel without a slider counts as full, so a row lacking its blue slider still
            // sends a blue of 1.
            float rgb[3] = {1, 1, 1};
            for (int c = 0; c < 3; ++c) {
                if (row.sliders[c]) rgb[c] = row.sliders[c]->value();
                WriteValue(row, c);
            }
            model.SetColor(static_cast<int>(i), PartColor(rgb[0], rgb[1], rgb[2], 1));
        }
    }
}

void CharacterMaker::WriteValue(const ColorRow& row, int channel) {
    // The text shows what the slider holds, so both are needed, and a new slider value must be set
    // before this call.
    if (!row.values[channel] || !row.sliders[channel]) return;
    row.values[channel]->SetText(
        Engine::Strings::Format(kColorFormats[channel], row.sliders[channel]->value()));
}

void CharacterMaker::LoadBodyMaterial(const CharacterSettings& settings) {
    const ModelSettings* main = nullptr;
    std::optional<int> modelKey, materialKey;
    // The colours follow one material: the combined body's, or in the other mode that of part 0,
    // whatever the other parts use.
    if (CombinedBodyMode()) {
        main = &settings.CombineSettings();
        modelKey = ParseKey(Caption(Dropdown_CombineFbx));
        materialKey = ParseKey(Caption(Dropdown_CombineMaterial));
    } else if (!partRows.empty() && !settings.PartSettings().empty()) {
        main = &settings.PartSettings()[0];
        modelKey = ParseKey(Caption(partRows[0].model));
        materialKey = ParseKey(Caption(partRows[0].material));
    }
    // Without both keys there is no name to form, so nothing is requested and a material already
    // held stays held.
    if (!main || !modelKey || !materialKey) return;
    std::string name;
    // The format comes from the settings, so a malformed one is logged and ends this request
    // instead of escaping from Update.
    try {
        name = Engine::Strings::Format(main->MaterialNameFormat(), *modelKey, *materialKey);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("CharacterMaker: the material name format \"" + main->MaterialNameFormat() +
                                "\" is not valid: " + e.what());
        return;
    }
    // This has to come before the new name is stored, because the release also gives back and
    // clears the pending request.
    if (name != bodyMaterialHeld) ReleaseBodyMaterial();
    // Stored before Load, because the callback compares against it and would take an answer given
    // during the call for an outdated one.
    bodyMaterialLoading = name;
    const Engine::Ref<CharacterMaker> self(this);
    const ResourceUser user(static_cast<const void*>(this));
    try {
        KesResource::Load(
            name, user,
            [self, name, user](const Resource::ResourceRef& resource, const Resource::ResourceArgs&) {
                CharacterMaker* maker = self.Get();
                if (!maker || maker->bodyMaterialLoading != name) {  // superseded or gone: give the use back
                    // An outdated answer must not unload a name the screen holds by now: both uses
                    // carry the same name and user, so the material in use would be given back.
                    if (!maker || maker->bodyMaterialHeld != name) KesResource::Unload(name, user);
                    return;
                }
                maker->bodyMaterialLoading.clear();
                // Recorded before the material is examined, so even a missing or wrongly typed
                // asset is given back later by ReleaseBodyMaterial.
                maker->bodyMaterialHeld = name;
                // A resource without info and an asset of another type both become null here,
                // which OnLoadBodyMaterial logs.
                Engine::Material* material =
                    resource.info ? dynamic_cast<Engine::Material*>(resource.info->Resource.Get()) : nullptr;
                maker->OnLoadBodyMaterial(name, material);
            });
    } catch (const std::exception& e) {
        // A request that threw must not stay pending, or the next release would unload it.
        bodyMaterialLoading.clear();
        Engine::Debug::LogError("CharacterMaker: cannot load " + name + ": " + e.what());
    }
}

void CharacterMaker::OnLoadBodyMaterial(const std::string& name, Engine::Material* material) {
    if (!material) {
        Engine::Debug::LogWarning("CharacterMaker: no material " + name);
        return;
    }
    const CharacterSettings* settings = CharacterSettings::Loaded();
    if (!settings || !characterModel) return;
    const auto& colors = settings->ColorSettings();
    for (size_t i = 0; i < colors.size() && i < colorRows.size(); ++i) {
        const auto color = material->GetColor(colors[i].VariantName());
        // A material without this colour leaves the row and the model's colour as they are.
        if (!color) continue;
        const ColorRow& row = colorRows[i];
        const float rgb[3] = {color->r, color->g, color->b};
        for (int c = 0; c < 3; ++c) {
            // Set without notifying, so loading a material does not raise colorIsDirty. The model
            // gets the colour directly below, from the material instead of the sliders, so it also
            // arrives when a slider is missing.
            if (row.sliders[c]) row.sliders[c]->SetValueWithoutNotify(rgb[c]);
            WriteValue(row, c);
        }
        characterModel->SetColor(static_cast<int>(i), PartColor(color->r, color->g, color->b, 1));
    }
}

void CharacterMaker::ReleaseBodyMaterial() {
    // The user is this object's address, as in LoadBodyMaterial; the two must match for the use to
    // be found.
    const ResourceUser user(static_cast<const void*>(this));
    try {
        if (!bodyMaterialHeld.empty()) KesResource::Unload(bodyMaterialHeld, user);
        // If the pending name is also the held one, it is unloaded once, not twice.
        if (!bodyMaterialLoading.empty() && bodyMaterialLoading != bodyMaterialHeld)
            KesResource::Unload(bodyMaterialLoading, user);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("CharacterMaker: ") + e.what());
    }
    // Cleared even after an exception, so a failed unload is not tried again with the next
    // material.
    bodyMaterialHeld.clear();
    bodyMaterialLoading.clear();
}

void CharacterMaker::TurnAndOrbit() {
    if (CharacterRoot && Slider_Horizontal)
        CharacterRoot->SetLocalRotation(Engine::Quaternion::Euler(0, Slider_Horizontal->value(), 0));
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera || !Slider_Vertical || !Slider_Scale) return;
    // The slider gives degrees. The camera moves on a circle of radius s in its parent's y-z
    // plane: with s = 2, 0 degrees puts it at (0, 0, -2), 30 degrees at about (0, 1, -1.73) and 90
    // degrees at (0, 2, 0).
    const float v = Slider_Vertical->value() * Engine::Mathf::Deg2Rad;
    const float s = Slider_Scale->value();
    Engine::Transform* eye = camera->transform();
    eye->SetLocalPosition(Engine::Vector3(0, std::sin(v) * s, -std::cos(v) * s));
    if (!LookAt) return;
    // Taken from world positions after the move, as the camera and the target may have different
    // parents.
    const Engine::Vector3 forward = LookAt->position() - eye->position();
    // A zero vector has no direction, so the rotation is left alone when the camera sits on the
    // target.
    if (forward.sqrMagnitude() > 0) eye->SetRotation(Engine::Quaternion::LookRotation(forward));
}

void CharacterMaker::Relayout() {
    for (const auto& layout : {BodyLayout, AccessoryLayout, ColorLayout})
        if (layout)
            if (auto* rect = dynamic_cast<Engine::RectTransform*>(layout->transform()))
                Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

std::optional<std::filesystem::path> CharacterMaker::FindUnder(const std::filesystem::path& folder,
                                                               const std::string& suffix) const {
    // Returns the first match in the order FilesUnder lists the files; further matches are not
    // looked at.
    for (const std::filesystem::path& file : Authoring::FilesUnder(folder))
        if (EndsWith(file.filename().string(), suffix)) return file;
    return std::nullopt;
}

void CharacterMaker::OnOutputClick() {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    if (!settings || !characterModel) return;
    const CombineModelSettings& combine = settings->CombineSettings();
    const std::filesystem::path folder = ModelLoader::ProjectRoot() / combine.InputPath();

    // The part captions identify a combination: models 3 and 12 give "_3_12_mesh.asset". The
    // leading underscore keeps the first key whole, so a file ending in "13_12_mesh.asset" does
    // not match.
    std::string checkText = "_";
    for (size_t i = 0; i < partRows.size(); ++i) checkText += (i ? "_" : "") + Caption(partRows[i].model);
    checkText += "_mesh";
    const std::string meshSuffix = checkText + ".asset";

    std::optional<int> number = InputField_Output ? ParseKey(InputField_Output->text()) : std::nullopt;
    // A combination that already has a mesh keeps its number: with 7 typed and 5 read from the
    // file name, 5 is used and written back to the field.
    if (const auto existing = FindUnder(folder, meshSuffix)) {
        std::optional<int> existingNumber;
        try {
            const std::regex pattern(combine.MeshPattern(), std::regex::ECMAScript);
            const std::string fileName = existing->filename().string();
            std::smatch match;
            // The number is the pattern's first capture group. With no group, no match or an
            // invalid pattern, the typed number stands.
            if (std::regex_search(fileName, match, pattern) && match.size() > 1)
                existingNumber = ParseKey(match[1].str());
        } catch (const std::regex_error& e) {
            Engine::Debug::LogWarning("CharacterMaker: the mesh pattern \"" + combine.MeshPattern() +
                                      "\" is not valid: " + e.what());
        }
        // Comparing optionals also covers an empty or unreadable field, which then takes the
        // existing number.
        if (existingNumber && existingNumber != number) {
            Engine::Debug::LogWarning(
                Engine::Strings::Format("此角色組合已存在，角色編號自動調整為 {0}！！", *existingNumber));
            number = existingNumber;
            if (InputField_Output) InputField_Output->SetText(std::to_string(*number));
        }
    }
    // Checked after the adjustment, so a number read from a file name must be in range too: 1 and
    // 65535 pass, 0 and 65536 do not.
    if (!number || *number < 1 || *number > 65535) {
        Engine::Debug::LogError("請輸入正確格式的角色編號 !! 1 ~ 65535");
        return;
    }

    std::string templateName;
    try {
        templateName = Engine::Strings::Format(combine.ModelNameFormat(), *number) + kTemplateExtension;
    } catch (const std::exception& e) {
        Engine::Debug::LogError("CharacterMaker: the model name format \"" + combine.ModelNameFormat() +
                                "\" is not valid: " + e.what());
        return;
    }
    std::optional<std::filesystem::path> templateFile;
    // The whole file name is compared here, not its ending, since the number is part of the name.
    for (const std::filesystem::path& file : Authoring::FilesUnder(folder))
        if (file.filename().string() == templateName) {
            templateFile = file;
            break;
        }
    // An existing template is acceptable only if a mesh of this same combination lies in its
    // folder, which makes this a rebuild. Otherwise the number belongs to another character and
    // the click is refused.
    bool sameCombination = false;
    if (templateFile) {
        std::error_code error;
        // A folder that cannot be opened gives an empty iteration, which counts as "another
        // combination".
        for (const auto& entry : std::filesystem::directory_iterator(templateFile->parent_path(), error))
            if (entry.is_regular_file(error) && EndsWith(entry.path().filename().string(), meshSuffix))
                sameCombination = true;
    }
    if (templateFile && !sameCombination) {
        Engine::Debug::LogError(
            Engine::Strings::Format("角色編號 {0} 已被使用，請修改角色編號，或先刪除舊角色資源 !!", *number));
        return;
    }
    // The callback captures a copy of the number and not the screen, so it can report even after
    // the screen is gone.
    const int combined = *number;
    characterModel->Combine(
        [combined](Engine::GameObject*, Engine::SkinnedMeshRenderer* renderer) {
            // A null renderer is how a failed combine shows itself here.
            if (renderer)
                Engine::Debug::Log(
                    Engine::Strings::Format("CharacterMaker: character {0} combined", combined));
            else
                Engine::Debug::LogError(
                    Engine::Strings::Format("CharacterMaker: combining character {0} failed", combined));
        },
        true);
}

void CharacterMaker::OnDestroy() {
    // Clears the pending name as well, so a load answered later is recognised as outdated and does
    // not touch the model.
    ReleaseBodyMaterial();
    // The model may have been disposed already, and Dispose is then skipped.
    if (characterModel && !characterModel->Disposed()) characterModel->Dispose();
    characterModel.reset();
}

}  // namespace Kestrune::Character
