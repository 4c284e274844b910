/*
 * Holds the process-wide content source behind a mutex, starting with a default one so that
 * readers get an object before anything is installed.
 */
#include "kestrune/core/lua/script_content.h"

#include <mutex>

namespace Kestrune {
namespace {

class NoContent final : public IScriptContent {
public:
    std::string LocalURL() const override { return {}; }
    bool IsFolderEnciphered(std::string_view) const override { return false; }
};

std::mutex& ContentMutex() {
    static std::mutex m;
    return m;
}

// Use the returned reference only while ContentMutex is held.
std::shared_ptr<const IScriptContent>& Installed() {
    static std::shared_ptr<const IScriptContent> content = std::make_shared<NoContent>();
    return content;
}

}  // namespace

void SetScriptContent(std::shared_ptr<const IScriptContent> content) {
    std::lock_guard lock(ContentMutex());
    Installed() = content ? std::move(content) : std::make_shared<NoContent>();
}

std::shared_ptr<const IScriptContent> GetScriptContent() {
    std::lock_guard lock(ContentMutex());
    // Returns a counted copy, so a caller can keep using its source after another thread installs
    // a new one.
    return Installed();
}

}  // namespace Kestrune
