#pragma once
// A minimal material property block: named float, vector and colour values that a renderer
// applies over a material's own. Property names map to process-wide integer ids.
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/math/color.h"
#include "engine/math/vector4.h"

namespace Kestrune {

class MaterialPropertyBlock {
public:
    // The id of a property name; the same name always gives the same id. Thread-safe.
    static int PropertyToID(std::string_view name);

    void SetFloat(int id, float value) { values_[id] = value; }
    void SetVector(int id, Engine::Vector4 value) { values_[id] = value; }
    void SetColor(int id, Engine::Color value) { values_[id] = value; }
    std::optional<float> GetFloat(int id) const { return Get<float>(id); }
    std::optional<Engine::Vector4> GetVector(int id) const { return Get<Engine::Vector4>(id); }
    std::optional<Engine::Color> GetColor(int id) const { return Get<Engine::Color>(id); }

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

    std::map<int, std::variant<float, Engine::Vector4, Engine::Color>> values_;
};

}  // namespace Kestrune
