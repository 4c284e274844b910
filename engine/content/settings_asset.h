#pragma once
// Base of settings assets: an engine-owned asset whose registered fields come from a document
//   {"kind": "settings", "type": "Kestrune.Resource.ResourceSettings", "fields": {...}}.
#include "engine/core/object.h"

namespace Engine {

class SettingsAsset : public Object {
public:
    SettingsAsset() = default;
};

}  // namespace Engine
