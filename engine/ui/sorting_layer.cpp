/*
 * Keeps one process-wide list of layer names in which a name's position is both its id and its
 * sort value. Each operation holds the shared mutex for its whole search or change. Ids are
 * checked against the current list size, so an id handed out earlier can become unknown after
 * Reset.
 */
#include "engine/ui/sorting_layer.h"

#include <mutex>
#include <vector>

namespace Engine {

namespace {

struct Layers {
    std::mutex mutex;
    std::vector<std::string> names{"Default"};  // id == index == value
};

Layers& State() {
    static Layers layers;
    return layers;
}

}  // namespace

int SortingLayer::Add(std::string_view name) {
    Layers& s = State();
    std::lock_guard lock(s.mutex);
    // Searching and appending under the same lock keeps names unique: adding "UI" twice to a fresh
    // list returns 1 both times.
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return static_cast<int>(i);
    s.names.emplace_back(name);
    return static_cast<int>(s.names.size() - 1);
}

int SortingLayer::NameToID(std::string_view name) {
    Layers& s = State();
    std::lock_guard lock(s.mutex);
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SortingLayer::IDToName(int id) {
    Layers& s = State();
    std::lock_guard lock(s.mutex);
    return id >= 0 && static_cast<size_t>(id) < s.names.size() ? s.names[id] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) {
    Layers& s = State();
    std::lock_guard lock(s.mutex);
    return id >= 0 && static_cast<size_t>(id) < s.names.size() ? id : 0;
}

void SortingLayer::Reset() {
    Layers& s = State();
    std::lock_guard lock(s.mutex);
    s.names.assign(1, "Default");
}

}  // namespace Engine
