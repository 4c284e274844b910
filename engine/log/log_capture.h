#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/log/debug.h"

namespace Engine {

// Records engine log entries while alive (RAII install and removal). By default it also mutes the
// default stderr sink, restoring it when the last muting capture ends.
class LogCapture {
public:
    explicit LogCapture(bool muteDefaultSink = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A snapshot of the entries so far, in arrival order.
    std::vector<LogEntry> Entries() const;
    std::size_t Count() const;
    std::size_t Count(LogType type) const;
    // Whether an entry of this type (any type when omitted) has a message containing text.
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    void Clear();

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<LogEntry> entries;
    };
    std::shared_ptr<State> state_;
    LogSinkId id_ = 0;
    bool mute_ = false;
};

}  // namespace Engine
