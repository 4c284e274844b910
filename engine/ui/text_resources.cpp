/*
 * Finds assets by path in one shared state, created on first use, where an installed provider's
 * null answer is final.
 */
#include "engine/ui/text_resources.h"

namespace Engine {

TextResources::Data& TextResources::State() {
    static Data data;
    return data;
}

Object* TextResources::LoadObject(std::string_view path) {
    Data& d = State();
    if (d.provider) return d.provider->Load(path);
    auto it = d.builtIn.find(path);
    return it == d.builtIn.end() ? nullptr : it->second.Get();
}

void TextResources::UnloadUnusedAssets() {
    auto& entries = State().builtIn;
    // Erase returns the iterator after the removed entry, so the walk continues past removals.
    for (auto it = entries.begin(); it != entries.end();) it = it->second ? std::next(it) : entries.erase(it);
}

}  // namespace Engine
