/*
 * Resolves a stored pair of assembly and class names to a registered type, and reads and writes
 * that pair as JSON. The names are the lasting data; the type pointer is a cache filled by the
 * first conclusive search or by SetValue. Reading JSON only stores names, so an unknown type shows
 * up when Value() is called, not as a read error.
 */
#include "engine/types/serialized_type.h"

#include "engine/types/type_registry.h"

namespace Engine {

namespace {
// "Name, Version=..., Culture=..." -> "Name"
std::string SimpleAssemblyName(const std::string& name) {
    // Without a comma find gives npos and the whole string is kept. "Core , Version=1" is cut to
    // "Core " and then trimmed to "Core".
    std::string s = name.substr(0, name.find(','));
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    // A blank name has no first character, and substr from npos would throw.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

const TypeInfo* SerializedType::Value() const { return Value(TypeRegistry::Instance()); }

const TypeInfo* SerializedType::Value(const TypeRegistry& registry) const {
    if (m_AssemblyName.empty() || m_ClassName.empty()) return nullptr;
    if (m_Resolved) return m_CachedType;
    const std::string assembly = SimpleAssemblyName(m_AssemblyName);
    bool assemblyKnown = false;
    const TypeInfo* found = nullptr;
    // The scan does not stop at a match, since it also has to learn whether the assembly exists at
    // all; of several equal names the last one wins.
    for (const TypeInfo* t : registry.Types()) {
        if (t->assembly != assembly) continue;
        assemblyKnown = true;
        if (t->fullName == m_ClassName) found = t;
    }
    if (!assemblyKnown) return nullptr;  // a missing assembly: none, and not remembered
    // A class absent from a known assembly is remembered as none, so later calls skip the search.
    m_CachedType = found;
    m_Resolved = true;
    return found;
}

void SerializedType::SetValue(const TypeInfo* type) {
    m_AssemblyName = type ? type->assembly : std::string();
    m_ClassName = type ? type->fullName : std::string();
    // Seeds the cache, so Value() needs no search; the pointer must stay valid as long as this
    // value uses it.
    m_CachedType = type;
    m_Resolved = type != nullptr;
}

std::string SerializedType::ToString() const {
    const TypeInfo* t = Value();
    return t ? t->fullName : "<none>";
}

nlohmann::json FieldCodec<SerializedType>::Write(const SerializedType& v, WriteContext&) {
    // Writes the names as stored, without resolving them, so a type that is not registered
    // survives loading and saving.
    return {{"m_AssemblyName", v.AssemblyName()}, {"m_ClassName", v.ClassName()}};
}

void FieldCodec<SerializedType>::Read(const nlohmann::json& j, SerializedType& v, ReadContext&) {
    if (!j.is_object()) FieldDetail::Mismatch("an object", j);
    // A key left out stays empty, which makes Value() none; any other key is an error.
    std::string assembly, className;
    for (const auto& [key, value] : j.items()) {
        if (key != "m_AssemblyName" && key != "m_ClassName")
            throw FieldError("/" + key, "SerializedType has no field \"" + key + "\"");
        if (!value.is_string()) throw FieldError("/" + key, "expected a string, found " + FieldDetail::TypeName(value));
        (key == "m_AssemblyName" ? assembly : className) = value.get<std::string>();
    }
    // Assigned last, so v is unchanged on error; the new value starts with an empty cache.
    v = SerializedType(std::move(assembly), std::move(className));
}

}  // namespace Engine
