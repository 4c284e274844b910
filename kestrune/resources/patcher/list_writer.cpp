#include "kestrune/resources/patcher/list_writer.h"

#include "kestrune/resources/settings/resource_files.h"

namespace Kestrune::Resource {

void ListWriter::Flush() {
    bool mine = false;
    std::string text;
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
            dirty_ = false;
            text.clear();
            WriteLocalResourceContainer(*list_, text);
            name = list_->Name;
        }
        try {
            ResourceFiles::ReplaceFile(ResourceFiles::GetLocation(IOLocationType::Local, name), text.data(), text.size());
        } catch (...) {
            std::lock_guard guard(lock_);
            writing_ = false;
            busy_ = false;
            throw;
        }
    }
}

}  // namespace Kestrune::Resource
