#pragma once
// Writes a local resource list after changes, one writer at a time: a change made while another
// thread writes is picked up by that writer's next round, so every change reaches the file and
// the file always holds a consistent snapshot.
#include <atomic>
#include <memory>
#include <mutex>

#include "kestrune/resources/lists/resource_container.h"

namespace Kestrune::Resource {

class ListWriter {
public:
    explicit ListWriter(std::recursive_mutex& containerLock) : lock_(containerLock) {}

    // With the container lock held: the list changed.
    void MarkDirty(std::shared_ptr<LocalResourceContainer> list) {
        list_ = std::move(list);
        dirty_ = true;
    }
    // Without the container lock: writes until no change is pending, unless another thread is
    // writing already. Throws what the file write throws.
    void Flush();
    // A write is pending or running.
    bool Busy() const { return busy_.load(); }

private:
    std::recursive_mutex& lock_;
    std::shared_ptr<LocalResourceContainer> list_;
    bool dirty_ = false;
    bool writing_ = false;
    std::atomic<bool> busy_{false};
};

}  // namespace Kestrune::Resource
