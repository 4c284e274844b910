/*
 * Finds members of a JSON object and reads them into typed fields. The ReadMember overloads share
 * one course: look up through FindMember, return on a missing or null member, check the type, and
 * assign `out` last, so a throw leaves the field as it was.
 */
#include "kestrune/resources/lists/json_members.h"

namespace Kestrune::Resource {
namespace {

// Folds only ASCII letters, whatever the locale; other bytes, such as those of UTF-8 sequences,
// must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

[[noreturn]] void WrongType(std::string_view name, const char* expected) {
    throw ListFormatError("member \"" + std::string(name) + "\" is not " + expected);
}

}  // namespace

// The result points into `object` and is valid only as long as that is. Among several inexact
// matches the first in key order wins: for "Name", "NAME" comes before "name".
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name) {
    if (auto it = object.find(name); it != object.end()) return &*it;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsIgnoreCase(it.key(), name)) return &*it;
    return nullptr;
}

void ReadMember(const nlohmann::json& object, std::string_view name, std::string& out) {
    const nlohmann::json* j = FindMember(object, name);
    if (!j || j->is_null()) return;
    if (!j->is_string()) WrongType(name, "a string");
    out = j->get<std::string>();
}

void ReadMember(const nlohmann::json& object, std::string_view name, int64_t& out) {
    const nlohmann::json* j = FindMember(object, name);
    if (!j || j->is_null()) return;
    // Unsigned values are range-checked before the conversion: 9223372036854775808 is refused,
    // while -5 passes and 3.0 is no integer.
    if (j->is_number_integer() && (!j->is_number_unsigned() || j->get<uint64_t>() <= INT64_MAX))
        out = j->get<int64_t>();
    else
        WrongType(name, "a 64-bit integer");
}

void ReadMember(const nlohmann::json& object, std::string_view name, bool& out) {
    const nlohmann::json* j = FindMember(object, name);
    if (!j || j->is_null()) return;
    if (!j->is_boolean()) WrongType(name, "a boolean");
    out = j->get<bool>();
}

void ReadMember(const nlohmann::json& object, std::string_view name, std::vector<std::string>& out) {
    const nlohmann::json* j = FindMember(object, name);
    if (!j || j->is_null()) return;
    if (!j->is_array()) WrongType(name, "an array");
    // Collected aside, so a bad element late in the array leaves `out` untouched.
    std::vector<std::string> items;
    items.reserve(j->size());
    for (const auto& e : *j) {
        if (!e.is_string()) WrongType(name, "an array of strings");
        items.push_back(e.get<std::string>());
    }
    out = std::move(items);
}

}  // namespace Kestrune::Resource
