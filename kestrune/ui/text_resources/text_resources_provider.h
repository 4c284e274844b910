#pragma once
// TextResourcesProvider: the text renderer's resource provider of the client. The assets the
// text layout asks for by path come from the downloaded content, loaded through KesResource by
// their bare file name under one owner, "TextResources" (the owner start-up loads the text
// settings with). An asset is answered once it is loaded: the first request for it starts the
// load and answers none. Assets loaded this way stay loaded for the whole run. Stateless.
#include <string_view>

#include "engine/ui/text_resources.h"

namespace Kestrune::UI {

class TextResourcesProvider final : public Engine::ITextResourceProvider {
public:
    static constexpr const char* kOwner = "TextResources";

    // "Fonts/Main.asset" -> "Main"; "" when the path names no file.
    static std::string_view FileNameWithoutExtension(std::string_view path);

    Engine::Object* Load(std::string_view path) override;
};

}  // namespace Kestrune::UI
