#include "engine/types/field_codec.h"

#include <mutex>
#include <unordered_map>

#include "engine/types/type_registry.h"

namespace Engine::FieldDetail {

// Integers and floats get different words, so 1.5 in an integer field reads "expected an integer,
// found a number".
std::string TypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        default: return "an unsupported value";
    }
}

// The path is empty because the fault is the value itself; callers holding an element prefix its
// index.
void Mismatch(const char* expected, const nlohmann::json& j) {
    throw FieldError("", std::string("expected ") + expected + ", found " + TypeName(j));
}

static const TypeInfo& Registered(std::type_index type) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) throw FieldError("", std::string("field type is not registered: ") + type.name());
    return *info;
}

nlohmann::json WriteStruct(std::type_index type, const void* value, WriteContext& ctx) {
    return Registered(type).WriteFields(value, ctx);
}

void ReadStruct(std::type_index type, const nlohmann::json& j, void* value, ReadContext& ctx) {
    Registered(type).ReadFields(j, value, ctx);
}

bool CopyStruct(std::type_index type, const void* src, void* dst, const RefRemap& remap) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) return false;
    info->CopyFields(src, dst, remap);
    return true;
}

std::optional<std::string> EnumName(std::type_index type, int64_t value) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) return std::nullopt;
    // Linear scan in stored order: when two names share a value, the first one is written.
    for (const auto& [name, v] : info->script.enumValues)
        if (v == value) return name;
    return std::nullopt;
}

std::optional<int64_t> EnumValue(std::type_index type, std::string_view name) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) return std::nullopt;
    for (const auto& [n, v] : info->script.enumValues)
        if (n == name) return v;
    return std::nullopt;
}

// JSON has no non-finite numbers: they are written as the strings "NaN", "Infinity", "-Infinity".
nlohmann::json WriteFloat(double value) {
    // The library dumps a non-finite number as null, which ReadFloat would reject, so these must
    // become strings before the value is stored.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

double ReadFloat(const nlohmann::json& j) {
    // True for integers too, so 3 is accepted where 3.0 is meant.
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Exact, case-sensitive match; a string such as "nan" or "1.5" falls through to Mismatch.
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Mismatch("a number", j);
}

Object* ReadReference(const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) return nullptr;
    // Exactly one key is required, so an object with both "ref" and "asset", or an extra key,
    // reaches the final error. The contains test must come before the const operator[], which may
    // not be used on a missing key.
    if (j.is_object() && j.size() == 1 && j.contains("ref")) {
        const auto& id = j["ref"];
        if (!id.is_number_integer()) throw FieldError("/ref", "expected an integer, found " + TypeName(id));
        Object* o = ctx.ResolveLocal(id.get<int64_t>());
        if (!o) throw FieldError("/ref", "no object with local id " + id.dump() + " in this document");
        return o;
    }
    if (j.is_object() && j.size() == 1 && j.contains("asset")) {
        const auto& address = j["asset"];
        if (!address.is_string()) throw FieldError("/asset", "expected a string, found " + TypeName(address));
        Object* o = ctx.ResolveAsset(address.get<std::string>());
        if (!o) throw FieldError("/asset", "asset \"" + address.get<std::string>() + "\" is not available");
        return o;
    }
    throw FieldError("", "expected null, {\"ref\": id} or {\"asset\": address}, found " + j.dump());
}

nlohmann::json WriteReference(const Object* object, WriteContext& ctx) {
    if (!object) return nullptr;
    // The local id is tried first, so an object that has both an id and an address is written as
    // {"ref": id}.
    if (auto id = ctx.LocalIdOf(object)) return {{"ref", *id}};
    if (auto address = ctx.AddressOf(object)) return {{"asset", *address}};
    throw FieldError("", "reference to an object that is neither in the document nor an asset");
}

namespace {
// Asked only when a reference does not have the field's type, so a lock costs nothing that matters.
std::mutex standInMutex;
// Built on first use, so a registration made during static initialisation finds the map ready.
std::unordered_map<std::type_index, ReferenceStandIn>& StandIns() {
    static std::unordered_map<std::type_index, ReferenceStandIn> standIns;
    return standIns;
}
}  // namespace

void SetReferenceStandIn(std::type_index assetType, ReferenceStandIn standIn) {
    std::lock_guard lock(standInMutex);
    // Registering the same type again replaces the earlier function.
    StandIns()[assetType] = standIn;
}

Object* StandInOf(std::type_index assetType, Object& asset) {
    ReferenceStandIn standIn = nullptr;
    {
        std::lock_guard lock(standInMutex);
        auto it = StandIns().find(assetType);
        if (it == StandIns().end()) return nullptr;
        standIn = it->second;
    }
    return standIn(asset);
}

void WrongReferenceType(const nlohmann::json& j, const char* expected) {
    throw FieldError("", "referenced object " + j.dump() + " is not of the field's type (" + expected + ")");
}

}  // namespace Engine::FieldDetail
