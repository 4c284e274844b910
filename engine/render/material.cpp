/*
 * Builds materials, copies them into independent objects that can be changed without touching the
 * source, and looks up pass tags by exact, case-sensitive match.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace Engine {

// A pass count of 0 or less becomes 1, which keeps passCount() at least 1.
Material::Material(std::string shaderName, int passCount)
    : shaderName_(std::move(shaderName)), passCount_(std::max(passCount, 1)) {}

std::unique_ptr<Material> Material::MakeCopy() const {
    auto copy = std::make_unique<Material>(shaderName_, passCount_);
    copy->SetName(name());
    copy->properties_ = properties_;
    copy->keywords_ = keywords_;
    copy->renderQueue = renderQueue;
    copy->passTags = passTags;
    copy->enableInstancing = enableInstancing;
    return copy;
}

bool Material::HasPassTag(std::string_view tag) const {
    for (const std::string& t : passTags)
        if (t == tag) return true;
    return false;
}

}  // namespace Engine
