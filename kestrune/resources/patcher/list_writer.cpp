#include "kestrune/resources/patcher/list_writer.h"

#include <thread>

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
        std::this_thread::sleep_until(lastWrite_ + kInterval);
        {
            std::lock_guard guard(lock_);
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

}  // namespace Kestrune::Resource
