/*
 * Keeps one process-wide template source and asks it anew on each Find, caching nothing, so a
 * replaced source takes effect at the next lookup.
 */
#include "kestrune/core/base/singleton_templates.h"

namespace Kestrune {
namespace {
SingletonTemplateSource& Source() {
    static SingletonTemplateSource source;
    return source;
}
}  // namespace

void SingletonTemplates::SetSource(SingletonTemplateSource source) { Source() = std::move(source); }

const Engine::GameObject* SingletonTemplates::Find(const std::string& className) {
    return Source() ? Source()(className) : nullptr;
}

}  // namespace Kestrune
