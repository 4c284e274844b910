#pragma once
// TextResources: the text renderer's resource hook. Every asset the text layout needs by path
// (its settings "TextSettings" and the sprite assets that sprite tags name) is loaded through
// Load<T>(path): through the installed provider when there is one, else from the engine's
// built-in text resources (assets added with AddBuiltIn). Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

class ITextResourceProvider {
public:
    virtual ~ITextResourceProvider() = default;
    // The asset at `path`, or none (unknown, or not loaded yet).
    virtual Object* Load(std::string_view path) = 0;
};

class TextResources {
public:
    static ITextResourceProvider* provider() { return State().provider.get(); }
    static void SetProvider(std::shared_ptr<ITextResourceProvider> provider) {
        State().provider = std::move(provider);
    }

    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(LoadObject(path));
    }
    static Object* LoadObject(std::string_view path);

    // The built-in resources: what Load finds without a provider.
    static void AddBuiltIn(std::string path, Object* asset) {
        State().builtIn[std::move(path)] = Ref<Object>(asset);
    }
    // Forgets the built-in entries whose asset is gone (not routed to the provider).
    static void UnloadUnusedAssets();

private:
    struct Data {
        std::shared_ptr<ITextResourceProvider> provider;
        std::map<std::string, Ref<Object>, std::less<>> builtIn;
    };
    static Data& State();
};

}  // namespace Engine
