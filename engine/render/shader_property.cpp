/*
 * Interns names under a mutex: a map leads from name to id, and a deque indexed by id leads back.
 * Entries are only ever added, which keeps ids fixed.
 */
#include "engine/render/shader_property.h"

#include <map>
#include <mutex>
#include <deque>

namespace Engine {
namespace {

struct Table {
    std::mutex mutex;
    std::map<std::string, int, std::less<>> ids;
    std::deque<std::string> names;  // stable addresses for NameView
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

int ShaderProperty::PropertyToID(std::string_view name) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    // The id is the index the name is about to take: with 3 names stored, the next gets 3.
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

std::string ShaderProperty::NameOf(int id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : std::string();
}

}  // namespace Engine

namespace Engine {

std::string_view ShaderProperty::NameView(int id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // The view is read after the lock is gone, so stored strings must never be erased or changed.
    return id >= 0 && id < static_cast<int>(t.names.size()) ? std::string_view(t.names[id]) : std::string_view();
}

}  // namespace Engine
