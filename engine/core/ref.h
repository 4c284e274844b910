#pragma once
// Ref<T>: a weak handle to an engine object that reads as null once the object is destroyed.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) Attach(const_cast<Object*>(static_cast<const Object*>(object))->Anchor());
    }
    Ref(const Ref& other) { Attach(other.anchor_); }
    Ref(Ref&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}
    ~Ref() { Detach(); }

    Ref& operator=(const Ref& other) {
        if (this != &other) {
            ObjectAnchor* old = anchor_;
            Attach(other.anchor_);
            if (old) old->Release();
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Detach();
            anchor_ = std::exchange(other.anchor_, nullptr);
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Detach();
        return *this;
    }

    // The object, or nullptr when it was destroyed or never set.
    T* Get() const {
        if (!anchor_ || !anchor_->object) return nullptr;
        return static_cast<T*>(anchor_->object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Two handles are equal when they name the same live object, or both read as null.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const Object*>(Get()) == static_cast<const Object*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* object) const { return Get() == object; }

private:
    template <class U>
    friend class Ref;

    void Attach(ObjectAnchor* anchor) {
        anchor_ = anchor;
        if (anchor_) anchor_->Retain();
    }
    void Detach() {
        if (anchor_) std::exchange(anchor_, nullptr)->Release();
    }

    ObjectAnchor* anchor_ = nullptr;
};

// Checked downcast of a handle; null when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace Engine
