#pragma once
// WidgetEvent<Args...>: the event of a widget, with two kinds of listeners: authored ones (wired
// with the template, AddPersistent) and run-time ones (Add). Authored listeners run first, then
// run-time ones, each call over a snapshot, so a listener may change the event while it runs.
// RemoveAllListeners drops only the run-time listeners; authored ones stay with the template.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class WidgetEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler) { return Insert(std::move(handler), false); }
    Token AddPersistent(Handler handler) { return Insert(std::move(handler), true); }
    bool Remove(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->token == token) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    // Removes the run-time listeners; the authored ones stay.
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
    }
    // Removes every listener, authored ones included.
    void Clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    size_t persistentCount() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.persistent;
        return n;
    }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (e.persistent) e.handler(args...);
        for (const Entry& e : snapshot)
            if (!e.persistent) e.handler(args...);
    }

private:
    struct Entry {
        Token token;
        bool persistent;
        Handler handler;
    };
    Token Insert(Handler handler, bool persistent) {
        const Token token = ++lastToken_;
        entries_.push_back({token, persistent, std::move(handler)});
        return token;
    }
    std::vector<Entry> entries_;
    Token lastToken_ = 0;
};

}  // namespace Engine
