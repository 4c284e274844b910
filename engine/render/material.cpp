#include "engine/render/material.h"

#include <algorithm>

namespace Engine {

Material::Material(std::string shaderName, int passCount)
    : shaderName_(std::move(shaderName)), passCount_(std::max(passCount, 1)) {}

std::unique_ptr<Material> Material::MakeCopy() const {
    auto copy = std::make_unique<Material>(shaderName_, passCount_);
    copy->SetName(name());
    copy->properties_ = properties_;
    copy->keywords_ = keywords_;
    return copy;
}

}  // namespace Engine
