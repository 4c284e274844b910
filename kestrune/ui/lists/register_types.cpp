#include "kestrune/ui/lists/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"
#include "kestrune/ui/text/register_types.h"
#include "kestrune/ui/textures/register_types.h"
#include "kestrune/ui/widgets/register_types.h"

namespace Kestrune::UI {

void RegisterUiListsTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    RegisterUiWidgetsTypes(r);
    RegisterUiTextTypes(r);
    RegisterUiTexturesTypes(r);
    r.RegisterEnum<ChatSystem::MessageState>("Kestrune.UI.ChatSystem.MessageState")
        .Value("ChatMessage", ChatSystem::MessageState::ChatMessage)
        .Value("SystemMessage", ChatSystem::MessageState::SystemMessage);
    r.RegisterEnum<ChatSystem::MessageKind>("Kestrune.UI.ChatSystem.MessageKind")
        .Value("Normal", ChatSystem::MessageKind::Normal)
        .Value("Sticker", ChatSystem::MessageKind::Sticker);
    // Nested script classes are registered before the class that holds them.
    r.Register<DynamicSizeScrollView>("Kestrune.UI.DynamicSizeScrollView");
    r.Register<ChatSystem::ChatUI>("Kestrune.UI.ChatSystem.ChatUI");
    r.Register<ChatSystem, Engine::Behaviour>("Kestrune.UI.ChatSystem")
        .Field("backgroundSelf", &ChatSystem::backgroundSelf)
        .Field("backgroundOther", &ChatSystem::backgroundOther)
        .Field("UseOffsetMode", &ChatSystem::UseOffsetMode);
}

}  // namespace Kestrune::UI
