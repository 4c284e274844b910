/*
 * Resolves a style name to an index into _Styles, then fires the chosen style's events on request.
 * To show a new style at once, call ApplyStyle and then ApplyActivateState, which fires the events
 * for the present _IsActivate.
 */
#include "kestrune/ui/widgets/multi_style.h"

#include <algorithm>
#include <cctype>

namespace Kestrune::UI {

void MultiStyle::Awake() {
    BuildMap();
}

void MultiStyle::BuildMap() {
    built_ = true;
    stylesMap.clear();
    for (size_t i = 0; i < _Styles.size(); ++i) {
        const std::string& name = _Styles[i].StyleName;
        // all_of is true for an empty name too, so neither empty nor blank names can be applied.
        if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); })) continue;
        stylesMap[name] = i;  // a later set of the same name replaces the earlier one
    }
}

void MultiStyle::ApplyStyle(const std::string& name) {
    // Lets a call made before Awake find its style; once built, the map is not refreshed here.
    if (!built_) BuildMap();
    if (auto it = stylesMap.find(name); it != stylesMap.end()) currentStyle_ = static_cast<int>(it->second);
}

const MultiStyle::StyleSet* MultiStyle::currentStyle() const {
    // Checked on each call because _Styles is public and may have shrunk since the index was
    // chosen.
    return currentStyle_ >= 0 && currentStyle_ < static_cast<int>(_Styles.size()) ? &_Styles[currentStyle_]
                                                                                  : nullptr;
}

void MultiStyle::OnActivate() {
    if (const StyleSet* style = currentStyle()) {
        const PersistentEvent event = style->OnActivate;  // a copy: a listener may change the styles
        event.Invoke();
    }
    // Set after the events, so listeners still read the old state.
    _IsActivate = true;
}

void MultiStyle::OnInactivate() {
    if (const StyleSet* style = currentStyle()) {
        const PersistentEvent event = style->OnInactivate;
        event.Invoke();
    }
    _IsActivate = false;
}

void MultiStyle::ApplyActivateState() {
    if (_IsActivate)
        OnActivate();
    else
        OnInactivate();
}

}  // namespace Kestrune::UI
