#include "engine/content/template_asset.h"

#include "engine/core/runtime.h"

namespace Engine {

TemplateAsset::TemplateAsset(std::string name, Scene& holder, GameObject& root)
    : Object(std::move(name)), holder_(&holder), root_(&root) {}

TemplateAsset::~TemplateAsset() {
    // The holder scene exists only while its scene manager does.
    if (Scene* scene = holder_.Get())
        if (Runtime* rt = Runtime::TryCurrent()) rt->scenes().UnloadScene(*scene);
}

}  // namespace Engine
