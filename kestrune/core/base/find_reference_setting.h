#pragma once
// Settings asset of the editor tool that finds references between assets: its search
// categories. The client never loads it.
#include <string>
#include <vector>

#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

struct CategoryData {
    std::string name;
    std::vector<std::string> fileExtensions;
    std::vector<std::string> pathName;
    std::string selectObject;
};

class FindReferenceSetting final : public ScriptableSingleton<FindReferenceSetting> {
public:
    std::vector<CategoryData> categoryDatasList;
};

void RegisterFindReferenceSettingTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
