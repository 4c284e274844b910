#pragma once
// SceneViewer: the development scene's map loader. OnClickLoadData (bound to a button) reads a map
// number from the input field and loads "Navigation/Scene_{number:00000}.bin" of the "Binary"
// patch entry; anything that is not a number from 0 to 65535 logs "請重新輸入正確的地圖編號" and
// keeps the loaded mesh.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/input_field.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class SceneViewer : public Engine::Behaviour {
public:
    void OnClickLoadData();

    // An unsigned 16-bit number: optional white space around an optional "+" and decimal digits.
    static std::optional<uint16_t> ParseMapNumber(std::string_view text);
    // The navigation file of a map number, through the "Binary" patch entry.
    static std::string MapNavigationPath(uint16_t mapNumber);

private:
    friend void RegisterSceneViewerTypes(Engine::TypeRegistry&);

    Engine::Ref<Engine::InputField> _iputField_Map;
};

}  // namespace Kestrune
