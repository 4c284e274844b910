#pragma once
// A file's content as an asset: text documents and raw bytes alike.
#include <string>

#include "engine/core/object.h"

namespace Engine {

class TextAsset final : public Object {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string content) : Object(std::move(name)), content_(std::move(content)) {}
    const std::string& text() const { return content_; }
    const std::string& bytes() const { return content_; }

private:
    std::string content_;
};

}  // namespace Engine
