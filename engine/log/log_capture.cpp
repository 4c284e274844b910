/*
 * Collects log entries through a sink that lives as long as the capture. The sink appends to a
 * shared state under its mutex, and the queries lock the same mutex, so reading while other
 * threads log works. Muting is counted across captures by the globals below.
 */
#include "engine/log/log_capture.h"

#include <algorithm>

namespace Engine {

namespace {
std::mutex g_muteMutex;
int g_muteCount = 0;
// Meaningful only while g_muteCount is above zero; all three globals change under g_muteMutex.
bool g_savedDefault = true;
}  // namespace

LogCapture::LogCapture(bool muteDefaultSink) : state_(std::make_shared<State>()), mute_(muteDefaultSink) {
    if (mute_) {
        std::lock_guard lock(g_muteMutex);
        // Only the first muting capture saves the setting. With two nested, the count goes 0, 1,
        // 2; the second would otherwise save the already muted false, and stderr would stay off
        // after both ended.
        if (g_muteCount++ == 0) g_savedDefault = Debug::IsDefaultSinkEnabled();
        Debug::SetDefaultSinkEnabled(false);
    }
    // The sink holds a weak pointer, so it does not prolong the life of the recorded entries.
    std::weak_ptr<State> weak = state_;
    id_ = Debug::AddSink([weak](const LogEntry& e) {
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            s->entries.push_back(e);
        }
    });
}

LogCapture::~LogCapture() {
    // Waits for a sink call running on another thread, so nothing is recorded after this.
    Debug::RemoveSink(id_);
    if (mute_) {
        std::lock_guard lock(g_muteMutex);
        if (--g_muteCount == 0) Debug::SetDefaultSinkEnabled(g_savedDefault);
    }
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}

std::size_t LogCapture::Count() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                  [type](const LogEntry& e) { return e.type == type; }));
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->entries.begin(), state_->entries.end(),
                       [text](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->entries.begin(), state_->entries.end(), [&](const LogEntry& e) {
        return e.type == type && e.message.find(text) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

}  // namespace Engine
