#pragma once
// Message handlers of one method id. Dispatch iterates a snapshot, so registrations and removals
// on other threads never disturb a dispatch in progress.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <asio/awaitable.hpp>

namespace Tidewire::Client {

// Called with (rawdatasize, the payload's memory, which may be longer); use the length, not the
// span's size. The memory is valid until the handler's awaitable has ended. A handler done at
// once may return an empty awaitable (`{}`).
using MessageHandler = std::function<asio::awaitable<void>(std::int32_t length, std::span<const std::uint8_t> data)>;

class MethodHandlerList {
public:
    using Snapshot = std::shared_ptr<const std::vector<MessageHandler>>;

    std::uint64_t Add(MessageHandler handler) {
        std::lock_guard lock(mutex_);
        auto id = nextId_++;
        handlers_.emplace_back(id, std::move(handler));
        isDirty_ = true;
        return id;
    }

    void Remove(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                isDirty_ = true;
                return;
            }
        }
    }

    Snapshot GetAllMethodHandlers() {
        std::lock_guard lock(mutex_);
        if (isDirty_) {
            auto fresh = std::make_shared<std::vector<MessageHandler>>();
            fresh->reserve(handlers_.size());
            for (auto& entry : handlers_) fresh->push_back(entry.second);
            snapshot_ = std::move(fresh);
            isDirty_ = false;
        }
        return snapshot_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, MessageHandler>> handlers_;
    Snapshot snapshot_ = std::make_shared<const std::vector<MessageHandler>>();
    std::uint64_t nextId_ = 1;
    bool isDirty_ = false;
};

// Removes its handler when disposed (not on destruction, so it may be dropped freely).
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<MethodHandlerList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}
    void Dispose() {
        if (auto list = list_.lock()) list->Remove(id_);
        list_.reset();
    }

private:
    std::weak_ptr<MethodHandlerList> list_;
    std::uint64_t id_ = 0;
};

}  // namespace Tidewire::Client
