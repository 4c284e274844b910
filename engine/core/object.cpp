/*
 * Gives objects process-wide ids and a lazily created anchor, whose pointer the destructor clears
 * before dropping the object's own reference, so that remaining Ref handles read null.
 */
#include "engine/core/object.h"

namespace Engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::Object(std::string name) : Object() {
    name_ = std::move(name);
}

Object::~Object() {
    if (anchor_) {
        anchor_->object = nullptr;
        anchor_->Release();
    }
}

ObjectAnchor* Object::Anchor() {
    if (!anchor_) {
        anchor_ = new ObjectAnchor;
        anchor_->object = this;
        anchor_->Retain();  // the object's own reference
    }
    return anchor_;
}

}  // namespace Engine
