#pragma once
// DebugMain: switches between the tuning pages with a dropdown ("------" shows none).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/dropdown.h"

namespace Kestrune::PerformanceTest {

class DebugMain : public Engine::Behaviour {
public:
    static constexpr const char* kNoPage = "------";

    // Fills the dropdown and hides every page.
    void Awake() override;
    // Entry 0 hides every page; entry i shows page i-1 only. Other values are ignored.
    void SelectFeature(int entry);

    void UIButton_SwitchFeatureRootVisibility();
    void UIButton_SwitchFeatureDropDownVisibility();

    Engine::Ref<Engine::GameObject> featureRoot;
    std::vector<Engine::Ref<Engine::GameObject>> features;
    Engine::Ref<Engine::Dropdown> dropdownFeature;
};

}  // namespace Kestrune::PerformanceTest
