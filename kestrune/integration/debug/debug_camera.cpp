/*
 * Builds a camera tuning page once and then keeps its widgets and the cameras in step. Build
 * collects the cameras and named layers, makes a button for each, and hooks the widgets to the
 * Select, Press and Set methods. SelectCamera sets the current camera, which the layer buttons,
 * the post-processing toggle and the anti-aliasing dropdowns then act on; the camera buttons work
 * without it. Buttons are matched to cameras and layers by position, so the paired vectors must
 * grow together.
 */
#include "kestrune/integration/debug/debug_camera.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/render/additional_camera_data.h"
#include "engine/ui/text.h"

namespace Kestrune::PerformanceTest {
namespace {

constexpr int kLayerCount = 32;

// An empty name also counts as blank, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The pipeline's options of a camera, added when the camera has none yet.
Engine::AdditionalCameraData& OptionsOf(Engine::Camera& camera) {
    Engine::GameObject* go = camera.gameObject();
    if (auto* data = go->GetComponent<Engine::AdditionalCameraData>()) return *data;
    return *go->AddComponent<Engine::AdditionalCameraData>();
}

void Colour(Engine::Button* button, bool active, const Engine::Color& on, const Engine::Color& off) {
    if (!button) return;
    if (Engine::Graphic* graphic = button->targetGraphic.Get()) graphic->color = active ? on : off;
}

// An index outside the list gives null, which Colour accepts, so callers need no check of their
// own.
Engine::Button* At(const std::vector<Engine::Ref<Engine::Button>>& buttons, int index) {
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index].Get() : nullptr;
}

}  // namespace

void DebugCamera::OnEnable() {
    if (!_initialized) Build();
}

void DebugCamera::Build() {
    // Set for good, even when no camera is found: cameras created later do not join the page.
    _initialized = true;
    std::vector<Engine::Camera*> found;
    Engine::Runtime::Current().scenes().FindObjectsByType(found);
    // The extra first entry shifts the names by one: camera i is names[i + 1] and dropdown entry i
    // + 1.
    std::vector<std::string> names{kNoCamera};
    for (Engine::Camera* camera : found) {
        _cameras.emplace_back(camera);
        names.push_back(camera->gameObject()->name());
    }
    if (Engine::Dropdown* dropdown = cameraDropdown.Get()) {
        dropdown->ClearOptions();
        dropdown->AddOptions(names);
        dropdown->SetValueWithoutNotify(0);
        dropdown->onValueChanged.Add([this](int entry) { SelectCamera(entry); });
    }
    for (size_t i = 0; i < _cameras.size(); ++i) {
        Engine::Button* made = MakeButton(cameraRoot.Get(), names[i + 1]);
        if (made) made->onClick.Add([this, i] { PressCamera(static_cast<int>(i)); });
        // Stored even when null, so that button i still belongs to camera i when no template is
        // set.
        _cameraButtons.emplace_back(made);
        ColourCamera(static_cast<int>(i));
    }
    if (Engine::Dropdown* dropdown = dropdownAAType.Get()) {
        dropdown->ClearOptions();
        // The order is significant: SetAntialiasing casts the entry number straight to the enum,
        // and SelectCamera casts back the other way. The quality list below works alike.
        dropdown->AddOptions(std::vector<std::string>{"None", "FastApproximateAntialiasing",
                                                      "SubpixelMorphologicalAntiAliasing"});
        dropdown->onValueChanged.Add([this](int mode) { SetAntialiasing(mode); });
    }
    if (Engine::Dropdown* dropdown = dropdownAAQuality.Get()) {
        dropdown->ClearOptions();
        dropdown->AddOptions(std::vector<std::string>{"Low", "Medium", "High"});
        dropdown->onValueChanged.Add([this](int quality) { SetAntialiasingQuality(quality); });
    }
    if (Engine::Toggle* toggle = togglePostProcessing.Get())
        toggle->onValueChanged.Add([this](bool on) { SetPostProcessing(on); });
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const std::string name = Engine::LayerMask::LayerToName(layer);
        if (Blank(name)) continue;
        // Position among the named layers, not the layer number. If only layers 0, 1 and 4 have
        // names, layer 4 gets index 2; LayerData keeps the 4 for the mask.
        const int index = static_cast<int>(_layerDatas.size());
        _layerDatas.push_back({name, layer});
        Engine::Button* made = MakeButton(layerRoot.Get(), name);
        if (made) made->onClick.Add([this, index] { PressLayer(index); });
        _layerButtons.emplace_back(made);
        // No camera is current yet during the build, so each layer button starts in the inactive
        // colour.
        ColourLayer(index);
    }
}

// Returns null without a template. The copy is activated explicitly, so the template itself may
// stay hidden in the scene.
Engine::Button* DebugCamera::MakeButton(Engine::Transform* parent, const std::string& label) {
    const Engine::Button* original = buttonTemplate.Get();
    if (!original) return nullptr;
    Engine::Button* made = Engine::Instantiate(*original, parent);
    made->gameObject()->SetName(label);
    made->gameObject()->SetActive(true);
    if (auto* text = made->gameObject()->GetComponentInChildren<Engine::Text>(true)) text->SetText(label);
    return made;
}

void DebugCamera::SelectCamera(int entry) {
    // With three cameras, entries 1 to 3 select cameras 0 to 2, while 0 and 4 leave the current
    // one in place.
    if (entry < 1 || entry > static_cast<int>(_cameras.size())) return;
    Engine::Camera* camera = _cameras[entry - 1].Get();
    if (!camera) return;
    _currentCamera = camera;
    // Has to follow the assignment above, because ColourLayer reads the mask of _currentCamera.
    for (int i = 0; i < static_cast<int>(_layerDatas.size()); ++i) ColourLayer(i);
    // May add the options component to the camera, so merely choosing a camera can change its
    // object.
    const Engine::AdditionalCameraData& options = OptionsOf(*camera);
    // The widgets are set without notifying; otherwise showing the camera's values would call the
    // setters and write them back.
    if (Engine::Toggle* toggle = togglePostProcessing.Get())
        toggle->SetIsOnWithoutNotify(options.renderPostProcessing);
    if (Engine::Dropdown* dropdown = dropdownAAType.Get())
        dropdown->SetValueWithoutNotify(static_cast<int>(options.antialiasing));
    if (Engine::Dropdown* dropdown = dropdownAAQuality.Get())
        dropdown->SetValueWithoutNotify(static_cast<int>(options.antialiasingQuality));
}

bool DebugCamera::PressCamera(int index) {
    if (index < 0 || index >= static_cast<int>(_cameras.size())) return false;
    Engine::Camera* camera = _cameras[index].Get();
    if (!camera) return false;
    // Works on the button's own camera, which need not be the one chosen in the dropdown.
    camera->SetEnabled(!camera->enabled());
    ColourCamera(index);
    return camera->enabled();
}

bool DebugCamera::PressLayer(int index) {
    Engine::Camera* camera = _currentCamera.Get();
    if (!camera || index < 0 || index >= static_cast<int>(_layerDatas.size())) return false;
    // XOR flips just this layer's bit. For layer 5 the bit is 32, so a mask of 33 becomes 1, and a
    // second press restores 33. The unsigned 1u keeps the shift defined for layer 31.
    camera->cullingMask ^= static_cast<int32_t>(1u << _layerDatas[index].index);
    ColourLayer(index);
    return (camera->cullingMask & static_cast<int32_t>(1u << _layerDatas[index].index)) != 0;
}

void DebugCamera::SetPostProcessing(bool on) {
    if (Engine::Camera* camera = _currentCamera.Get()) OptionsOf(*camera).renderPostProcessing = on;
}

void DebugCamera::SetAntialiasing(int mode) {
    // Keeps the cast within the three modes that the dropdown offers.
    if (mode < 0 || mode > 2) return;
    if (Engine::Camera* camera = _currentCamera.Get())
        OptionsOf(*camera).antialiasing = static_cast<Engine::AntialiasingMode>(mode);
}

void DebugCamera::SetAntialiasingQuality(int quality) {
    if (quality < 0 || quality > 2) return;
    if (Engine::Camera* camera = _currentCamera.Get())
        OptionsOf(*camera).antialiasingQuality = static_cast<Engine::AntialiasingQuality>(quality);
}

Engine::Button* DebugCamera::cameraButton(int index) const {
    return At(_cameraButtons, index);
}
Engine::Button* DebugCamera::layerButton(int index) const {
    return At(_layerButtons, index);
}

void DebugCamera::ColourCamera(int index) {
    // The index must be valid here, as _cameras is read before any range check. A camera reference
    // that yields null is coloured as inactive.
    const Engine::Camera* camera = _cameras[index].Get();
    Colour(cameraButton(index), camera && camera->enabled(), activeColor, inactiveColor);
}

void DebugCamera::ColourLayer(int index) {
    const Engine::Camera* camera = _currentCamera.Get();
    // Without a current camera, the layer counts as outside the mask.
    const bool inMask =
        camera && (camera->cullingMask & static_cast<int32_t>(1u << _layerDatas[index].index)) != 0;
    Colour(layerButton(index), inMask, activeColor, inactiveColor);
}

}  // namespace Kestrune::PerformanceTest
