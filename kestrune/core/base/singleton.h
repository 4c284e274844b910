#pragma once
// Singleton<T>: a plain object made on first use (T needs a default constructor).
#include <memory>

namespace Kestrune {

template <class T>
class Singleton {
public:
    static T* Instance() { return GetInstance(); }
    static T* GetInstance() {
        if (!Slot()) Slot() = std::make_unique<T>();
        return Slot().get();
    }
    // Creates the instance only when there is none.
    static void CreateInstance() { GetInstance(); }
    // Drops the instance; the next read creates a new one.
    static void DestroyInstance() { Slot().reset(); }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> _instance;
        return _instance;
    }
};

}  // namespace Kestrune
