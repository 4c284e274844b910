/*
 * Writes a changed list to its local file from one thread at a time, while other callers return at
 * once and leave their changes to that writer. Each round waits out the interval since the last
 * write unless hurried, makes the text under the lock and replaces the file without it, until
 * nothing is dirty.
 */
#include "kestrune/resources/patcher/list_writer.h"

#include "kestrune/resources/settings/resource_files.h"

namespace Kestrune::Resource {

void ListWriter::Flush() {
    bool mine = false;
    std::string name;
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (!dirty_ || (writing_ && !mine)) {
                if (mine) {
                    writing_ = false;
                    busy_ = false;
                }
                return;
            }
            writing_ = mine = true;
            busy_ = true;
        }
        // Without the lock: changes made meanwhile join this write.
        {
            std::unique_lock wait(hurryLock_);
            hurried_.wait_until(wait, lastWrite_ + kInterval, [this] { return hurry_; });
            hurry_ = false;
        }
        {
            std::lock_guard guard(lock_);
            // Cleared before the file is written, so a change marked during the write brings
            // another round.
            dirty_ = false;
            text_.clear();
            WriteLocalResourceContainer(*list_, text_);
            name = list_->Name;
        }
        try {
            ResourceFiles::ReplaceFile(ResourceFiles::GetLocation(IOLocationType::Local, name), text_.data(), text_.size());
        } catch (...) {
            std::lock_guard guard(lock_);
            writing_ = false;
            busy_ = false;
            throw;
        }
        lastWrite_ = std::chrono::steady_clock::now();
    }
}

void ListWriter::Hurry() {
    {
        std::lock_guard guard(hurryLock_);
        // Set under the waiter's lock, so it cannot slip in between the waiter's test and its
        // sleep; with nobody waiting, it shortens the next wait.
        hurry_ = true;
    }
    hurried_.notify_all();
}

}  // namespace Kestrune::Resource
