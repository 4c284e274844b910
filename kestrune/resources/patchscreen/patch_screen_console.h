#pragma once
// PatchScreenConsole: the headless display of the patch screen. Writes its message with the
// progress (on each new message and each tenth of progress) and each dialog it opens to the log;
// with autoConfirm it presses the dialog's confirm button, once per dialog, as a player would.
#include <string>

#include "engine/core/component.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {

class PatchScreenConsole final : public Engine::Behaviour {
public:
    bool autoConfirm = false;

    void Update() override;

private:
    std::string _lastMessage;
    int _lastTenth = -1;
    std::string _lastDialog;
};

void RegisterPatchScreenConsoleTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Resource
