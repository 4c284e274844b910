#pragma once
// Writes a local resource list after changes, one writer at a time: a change made while another
// thread writes is picked up by that writer's next round, so every change reaches the file and
// the file always holds a consistent snapshot. A writer waits until kInterval has passed since its
// last write, so the changes of that time reach the file in one write, unless it is told that no
// more changes are coming.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "kestrune/resources/lists/resource_container.h"

namespace Kestrune::Resource {

class ListWriter {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    explicit ListWriter(std::recursive_mutex& containerLock) : lock_(containerLock) {}

    // With the container lock held: the list changed.
    void MarkDirty(std::shared_ptr<LocalResourceContainer> list) {
        list_ = std::move(list);
        dirty_ = true;
    }
    // Without the container lock: writes until no change is pending, unless another thread is
    // writing already. Throws what the file write throws.
    void Flush();
    // Any thread: no change is expected soon, so the pending or next write need not wait for the
    // interval to pass.
    void Hurry();
    // A write is pending or running.
    bool Busy() const { return busy_.load(); }

private:
    std::recursive_mutex& lock_;
    std::shared_ptr<LocalResourceContainer> list_;
    bool dirty_ = false;
    bool writing_ = false;
    // The writer's buffer and the end of its last write (only the writer touches them).
    std::string text_;
    std::chrono::steady_clock::time_point lastWrite_{};
    std::atomic<bool> busy_{false};
    std::mutex hurryLock_;
    std::condition_variable hurried_;
    bool hurry_ = false;
};

}  // namespace Kestrune::Resource
