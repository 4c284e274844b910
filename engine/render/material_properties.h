#pragma once
// Named float, vector and texture values by shader property id: the storage shared by materials
// and material property blocks.
#include <map>
#include <optional>
#include <variant>

#include "engine/core/ref.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Engine {

class MaterialProperties {
public:
    void SetFloat(int id, float value) { values_[id] = value; }
    void SetVector(int id, Vector4 value) { values_[id] = value; }
    void SetTexture(int id, Texture* texture) { values_[id] = Ref<Texture>(texture); }

    std::optional<float> GetFloat(int id) const { return Get<float>(id); }
    std::optional<Vector4> GetVector(int id) const { return Get<Vector4>(id); }
    // Null when unset, not a texture, or the texture was destroyed.
    Texture* GetTexture(int id) const {
        auto ref = Get<Ref<Texture>>(id);
        return ref ? ref->Get() : nullptr;
    }
    bool Has(int id) const { return values_.count(id) != 0; }

    bool isEmpty() const { return values_.empty(); }
    size_t Count() const { return values_.size(); }
    void Clear() { values_.clear(); }

private:
    template <class V>
    std::optional<V> Get(int id) const {
        auto it = values_.find(id);
        if (it == values_.end() || !std::holds_alternative<V>(it->second)) return std::nullopt;
        return std::get<V>(it->second);
    }

    std::map<int, std::variant<float, Vector4, Ref<Texture>>> values_;
};

}  // namespace Engine
