/*
 * Calls the script hooks if they are set; otherwise the text is dropped or an empty one returned.
 */
#include "kestrune/core/base/kes_error_handler.h"

namespace Kestrune {

void KesErrorHandler::ScriptTraceback(const std::string& method) {
    if (OnScriptTraceback) OnScriptTraceback(method);
}

std::string KesErrorHandler::GetScriptTraceback() { return OnGetScriptTraceback ? OnGetScriptTraceback() : std::string(); }

}  // namespace Kestrune
