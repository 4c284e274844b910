#pragma once
// Where the script host finds its files: the local content root and which script folders are
// enciphered. The resource facade and its settings install the real source.
#include <memory>
#include <string>
#include <string_view>

namespace Kestrune {

class IScriptContent {
public:
    virtual ~IScriptContent() = default;
    // The local root of the downloaded content (`KesResource.LocalURL`).
    virtual std::string LocalURL() const = 0;
    // The `Encrypt` flag of the first patch entry named `folder`; false when there is none.
    virtual bool IsFolderEnciphered(std::string_view folder) const = 0;
};

// Null restores the default source: an empty root and no enciphered folder.
void SetScriptContent(std::shared_ptr<const IScriptContent> content);
std::shared_ptr<const IScriptContent> GetScriptContent();

}  // namespace Kestrune
