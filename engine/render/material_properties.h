#pragma once
// Named float, vector, matrix and texture values by shader property id: the storage shared by
// materials and material property blocks. Kept as a small vector sorted by id, so copying a set
// of values over another reuses its storage (no allocation once the storage is large enough).
#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Engine {

class MaterialProperties {
public:
    void SetFloat(int id, float value) { Set(id, value); }
    void SetVector(int id, Vector4 value) { Set(id, value); }
    void SetTexture(int id, Texture* texture) { Set(id, Ref<Texture>(texture)); }
    void SetMatrix(int id, const Matrix4x4& value) { Set(id, value); }
    std::optional<float> GetFloat(int id) const { return Get<float>(id); }
    std::optional<Vector4> GetVector(int id) const { return Get<Vector4>(id); }
    std::optional<Matrix4x4> GetMatrix(int id) const { return Get<Matrix4x4>(id); }
    // Null when unset, not a texture, or the texture was destroyed.
    Texture* GetTexture(int id) const {
        auto ref = Get<Ref<Texture>>(id);
        return ref ? ref->Get() : nullptr;
    }
    bool Has(int id) const { return Find(id) != nullptr; }
    bool isEmpty() const { return values_.empty(); }
    size_t Count() const { return values_.size(); }
    // Keeps the storage.
    void Clear() { values_.clear(); }

private:
    using Value = std::variant<float, Vector4, Ref<Texture>, Matrix4x4>;
    using Entry = std::pair<int, Value>;

    static bool Less(const Entry& e, int id) { return e.first < id; }
    const Value* Find(int id) const {
        auto it = std::lower_bound(values_.begin(), values_.end(), id, Less);
        return it != values_.end() && it->first == id ? &it->second : nullptr;
    }
    template <class V>
    void Set(int id, V value) {
        auto it = std::lower_bound(values_.begin(), values_.end(), id, Less);
        if (it != values_.end() && it->first == id)
            it->second = std::move(value);
        else
            values_.emplace(it, id, std::move(value));
    }
    template <class V>
    std::optional<V> Get(int id) const {
        const Value* v = Find(id);
        if (!v || !std::holds_alternative<V>(*v)) return std::nullopt;
        return std::get<V>(*v);
    }

    std::vector<Entry> values_;
};

}  // namespace Engine
