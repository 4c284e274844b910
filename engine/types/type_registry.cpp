/*
 * Answers questions about registered types and moves field data between objects and JSON, or from
 * one object to another. Each TypeInfo links to its base: lookups climb that chain from the most
 * derived type, while whole-object work goes through AllFields, base first. Field accessors expect
 * a pointer to the declaring type, so Upcast adjusts the object pointer before each call.
 * TypeRegistry owns the entries; Add creates one under the lock, and the builder templates fill it
 * in afterwards.
 */
#include "engine/types/type_registry.h"

#include <mutex>

namespace Engine {

// The nearest declaration wins, because the walk starts at this type. On failure `declaring` is
// left unwritten, so callers test the result first.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** declaring) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == fieldName) {
                if (declaring) *declaring = t;
                return &f;
            }
        }
    }
    return nullptr;
}

std::vector<std::pair<const FieldInfo*, const TypeInfo*>> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Base links only lead upward, so the chain is collected and then walked backwards: with C
    // deriving from B and B from A, the fields come out as A, B, C.
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<std::pair<const FieldInfo*, const TypeInfo*>> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.emplace_back(&f, *it);
    return out;
}

// Applies one toBase cast per level, since a base part may sit at a different address than the
// whole object. From C to A through B, C's cast runs first, then B's.
void* TypeInfo::Upcast(void* self, const TypeInfo& ancestor) const {
    const TypeInfo* t = this;
    while (t && t != &ancestor) {
        // Reaching a root without meeting the ancestor means the types are unrelated.
        if (!t->base) return nullptr;
        self = t->toBase ? t->toBase(self) : self;
        t = t->base;
    }
    return t ? self : nullptr;
}

nlohmann::json TypeInfo::WriteFields(const void* self, WriteContext& ctx) const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [field, declaring] : AllFields()) out[field->name] = field->write(Upcast(self, *declaring), ctx);
    return out;
}

// Fields are applied in the order the object yields its keys. If one throws, those already read
// keep their new values.
void TypeInfo::ReadFields(const nlohmann::json& object, void* self, ReadContext& ctx) const {
    if (!object.is_object()) FieldDetail::Mismatch("an object", object);
    for (const auto& [key, value] : object.items()) {
        const TypeInfo* declaring = nullptr;
        const FieldInfo* field = FindField(key, &declaring);
        if (!field) throw FieldError("/" + key, "type \"" + fullName + "\" has no field \"" + key + "\"");
        try {
            field->read(value, Upcast(self, *declaring), ctx);
        } catch (const FieldError& e) {
            // Adds this key to the error on its way out, so a failure inside a nested value also
            // tells which outer field held it.
            throw e.Prefixed(key);
        }
    }
}

// Both pointers must be instances of this type, because the same upcast path is applied to each.
void TypeInfo::CopyFields(const void* src, void* dst, const RefRemap& remap) const {
    for (const auto& [field, declaring] : AllFields())
        field->copy(Upcast(src, *declaring), Upcast(dst, *declaring), remap);
}

// The returned cast takes a pointer to the `declaring` type, not to this one, so callers upcast
// first, as CreateShared does.
const std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>* TypeInfo::FindInterface(
    std::type_index iface, const TypeInfo** declaring) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->interfaces.find(iface);
        if (it != t->interfaces.end()) {
            if (declaring) *declaring = t;
            return &it->second;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string_view fullName, std::type_index type, std::type_index base, bool& created) {
    std::unique_lock lock(mutex_);
    // Registering the same type under the same name is harmless and returns the existing entry;
    // `created` tells the caller not to set it up again.
    if (auto it = byType_.find(type); it != byType_.end()) {
        created = false;
        if (it->second->fullName != fullName)
            throw std::logic_error("type registered twice under different names: " + it->second->fullName + ", " +
                                   std::string(fullName));
        return *it->second;
    }
    if (byFullName_.count(fullName))
        throw std::logic_error("two types registered under one name: " + std::string(fullName));
    // typeid(void) marks a root type. Any other base must already be present, because the link is
    // resolved here and not later.
    const TypeInfo* baseInfo = nullptr;
    if (base != typeid(void)) {
        auto it = byType_.find(base);
        if (it == byType_.end())
            throw std::logic_error("base of " + std::string(fullName) + " is not registered");
        baseInfo = it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->fullName = std::string(fullName);
    // "Kestrune.Resource.KesResource" gives the short name "KesResource"; a name without a dot
    // serves as both.
    auto dot = info->fullName.rfind('.');
    info->name = dot == std::string::npos ? info->fullName : info->fullName.substr(dot + 1);
    info->type = type;
    info->base = baseInfo;
    // Copied once, so a later change to the base's assembly does not reach this type.
    if (baseInfo) info->assembly = baseInfo->assembly;
    TypeInfo* raw = info.get();
    // The vector may move its unique_ptrs as it grows, but the TypeInfo objects stay put, which
    // keeps the raw pointers in the maps valid.
    types_.push_back(std::move(info));
    byType_[type] = raw;
    byFullName_[raw->fullName] = raw;
    byShortName_.emplace(raw->name, raw);
    created = true;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    std::shared_lock lock(mutex_);
    if (auto it = byFullName_.find(name); it != byFullName_.end()) return it->second;
    // A short name counts only when the range holds exactly one entry.
    auto [first, last] = byShortName_.equal_range(name);
    if (first != last && std::next(first) == last) return first->second;
    return nullptr;  // unknown, or a short name shared by several types
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    std::shared_lock lock(mutex_);
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<TypeInfo*> TypeRegistry::Types() const {
    std::shared_lock lock(mutex_);
    std::vector<TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

// The result includes `base` itself, since IsA is true for the same type.
std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(const TypeInfo& base) const {
    std::shared_lock lock(mutex_);
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        if (t->IsA(base)) out.push_back(t.get());
    return out;
}

}  // namespace Engine
