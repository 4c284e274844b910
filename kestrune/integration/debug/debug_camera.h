#pragma once
// DebugCamera: a tuning page that switches cameras on and off, edits the culling layers, the
// post-processing and the anti-aliasing of the camera chosen in its dropdown ("-----": none).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/ui/button.h"
#include "engine/render/camera.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/toggle.h"

namespace Kestrune::PerformanceTest {

class DebugCamera : public Engine::Behaviour {
public:
    static constexpr const char* kNoCamera = "-----";

    struct LayerData {
        std::string name;
        int index = 0;
    };

    // Builds the page the first time it is enabled.
    void OnEnable() override;
    // Dropdown entry i >= 1 makes camera i-1 current; entry 0 keeps the current one.
    void SelectCamera(int entry);
    // Switches camera `index` on or off; returns its new state (false without such a camera).
    bool PressCamera(int index);
    // Flips layer button `index` in the current camera's culling mask; returns whether the layer
    // is now in the mask (false without a current camera or button).
    bool PressLayer(int index);
    // Written to the current camera's pipeline options; nothing without a current camera.
    void SetPostProcessing(bool on);
    void SetAntialiasing(int mode);
    void SetAntialiasingQuality(int quality);

    bool initialized() const { return _initialized; }
    const std::vector<Engine::Ref<Engine::Camera>>& cameras() const { return _cameras; }
    Engine::Camera* currentCamera() const { return _currentCamera.Get(); }
    const std::vector<LayerData>& layerDatas() const { return _layerDatas; }
    // The buttons made per camera and per layer (null when no template is set).
    Engine::Button* cameraButton(int index) const;
    Engine::Button* layerButton(int index) const;

    Engine::Ref<Engine::Dropdown> cameraDropdown;
    Engine::Color activeColor = Engine::Color::green;
    Engine::Color inactiveColor = Engine::Color::red;
    Engine::Ref<Engine::Button> buttonTemplate;
    Engine::Ref<Engine::Transform> cameraRoot;
    Engine::Ref<Engine::Transform> layerRoot;
    Engine::Ref<Engine::Toggle> togglePostProcessing;
    Engine::Ref<Engine::Dropdown> dropdownAAType;
    Engine::Ref<Engine::Dropdown> dropdownAAQuality;

private:
    void Build();
    Engine::Button* MakeButton(Engine::Transform* parent, const std::string& label);
    void ColourCamera(int index);
    void ColourLayer(int index);

    std::vector<Engine::Ref<Engine::Camera>> _cameras;
    std::vector<Engine::Ref<Engine::Button>> _cameraButtons;
    std::vector<Engine::Ref<Engine::Button>> _layerButtons;
    std::vector<LayerData> _layerDatas;
    Engine::Ref<Engine::Camera> _currentCamera;
    bool _initialized = false;
};

}  // namespace Kestrune::PerformanceTest
