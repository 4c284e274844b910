#pragma once
// MultiStyle: named styles, each a pair of authored event lists fired when the element is
// activated or deactivated in that style. ApplyStyle chooses the style; nothing fires then.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "kestrune/core/base/persistent_event.h"

namespace Kestrune::UI {

class MultiStyle : public Engine::Behaviour {
public:
    struct StyleSet {
        std::string StyleName;
        PersistentEvent OnActivate;
        PersistentEvent OnInactivate;
    };

    std::vector<StyleSet> _Styles;
    bool _IsActivate = false;

    // The style of that name becomes current when the map holds it; otherwise nothing changes.
    void ApplyStyle(const std::string& name);
    // Fires the current style's OnActivate (when there is one), then marks the element active.
    void OnActivate();
    void OnInactivate();
    void ApplyActivateState();
    const StyleSet* currentStyle() const;

    void Awake() override;

private:
    void BuildMap();
    std::map<std::string, size_t> stylesMap;  // style name -> index in _Styles
    int currentStyle_ = -1;
    bool built_ = false;
};

}  // namespace Kestrune::UI
