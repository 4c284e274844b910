#pragma once
// An implementation type named by a settings asset: assembly name and class full name,
// resolved through the type registry once per value.
#include <string>

#include "engine/types/field_codec.h"

namespace Engine {

class TypeInfo;
class TypeRegistry;

class SerializedType {
public:
    SerializedType() = default;
    SerializedType(std::string assemblyName, std::string className)
        : m_AssemblyName(std::move(assemblyName)), m_ClassName(std::move(className)) {}

    const std::string& AssemblyName() const { return m_AssemblyName; }
    const std::string& ClassName() const { return m_ClassName; }

    // The named type; nullptr when a name is empty, the assembly is unknown or lacks the class.
    const TypeInfo* Value() const;
    const TypeInfo* Value(const TypeRegistry& registry) const;
    // Stores the type's assembly and full name; nullptr clears both.
    void SetValue(const TypeInfo* type);

    std::string ToString() const;  // "<none>" when Value() is none, else the full name

    bool operator==(const SerializedType& other) const {
        return m_AssemblyName == other.m_AssemblyName && m_ClassName == other.m_ClassName;
    }

private:
    std::string m_AssemblyName;
    std::string m_ClassName;
    mutable const TypeInfo* m_CachedType = nullptr;
    mutable bool m_Resolved = false;
};

// Stored as {"m_AssemblyName": "...", "m_ClassName": "..."}.
template <>
struct FieldCodec<SerializedType> {
    static nlohmann::json Write(const SerializedType& v, WriteContext&);
    static void Read(const nlohmann::json& j, SerializedType& v, ReadContext&);
    static void Copy(const SerializedType& src, SerializedType& dst, const RefRemap&) { dst = src; }
};

}  // namespace Engine
