/*
 * Runs the page switcher of the tuning screen. Awake lists the pages in the dropdown and starts
 * with none shown; from then on, each choice goes through SelectFeature, which hides all pages
 * before showing one.
 */
#include "kestrune/integration/debug/debug_main.h"

#include <string>

namespace Kestrune::PerformanceTest {
namespace {

void Flip(Engine::GameObject* object) {
    if (object) object->SetActive(!object->activeSelf());
}

}  // namespace

void DebugMain::Awake() {
    if (Engine::Dropdown* dropdown = dropdownFeature.Get()) {
        std::vector<std::string> texts{kNoPage};
        // A missing page still gets an entry, with an empty name, so that entry i keeps matching
        // features[i - 1].
        for (const auto& page : features) texts.push_back(page ? page->name() : std::string());
        dropdown->ClearOptions();
        dropdown->AddOptions(texts);
        dropdown->SetValueWithoutNotify(0);
        dropdown->onValueChanged.Add([this](int entry) { SelectFeature(entry); });
    }
    // Called directly because the dropdown was set without notifying; it also hides the pages when
    // there is no dropdown.
    SelectFeature(0);
}

void DebugMain::SelectFeature(int entry) {
    // An entry equal to the page count is valid, as entry 0 stands for no page: with four pages,
    // entry 4 shows features[3].
    if (entry < 0 || entry > static_cast<int>(features.size())) return;
    for (const auto& page : features)
        if (page) page->SetActive(false);
    if (entry >= 1)
        if (Engine::GameObject* page = features[entry - 1].Get()) page->SetActive(true);
}

void DebugMain::UIButton_SwitchFeatureRootVisibility() { Flip(featureRoot.Get()); }

void DebugMain::UIButton_SwitchFeatureDropDownVisibility() {
    if (Engine::Dropdown* dropdown = dropdownFeature.Get()) Flip(dropdown->gameObject());
}

}  // namespace Kestrune::PerformanceTest
