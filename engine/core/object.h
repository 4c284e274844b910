#pragma once
// Base of every engine-owned object: game objects, components, assets.
#include <atomic>
#include <cstdint>
#include <string>

namespace Engine {

class Object;

// Shared between an object and the Ref handles to it; outlives the object while handles exist.
struct ObjectAnchor {
    Object* object = nullptr;
    std::atomic<uint32_t> refs{0};

    void Retain() { refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }

    // True once Destroy was requested; the object stays readable until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // The anchor shared with Ref handles (created on first use).
    ObjectAnchor* Anchor();

private:
    friend class Lifecycle;
    friend class GameObject;

    void MarkDestroyRequested() { destroyRequested_ = true; }

    std::string name_;
    int instanceId_;
    bool destroyRequested_ = false;
    ObjectAnchor* anchor_ = nullptr;
};

}  // namespace Engine
