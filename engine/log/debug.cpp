/*
 * Builds one entry per log call, prints it to stderr unless that output is switched off, then
 * passes it to the registered sinks in the order they were added. The level functions all go
 * through Write. A shared registry holds the sink list under one lock, and each sink has its own
 * call lock, so slow sinks do not block registration. Removal takes both in turn: first the list,
 * then the sink's lock.
 */
#include "engine/log/debug.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Log";
}

namespace {

struct SinkSlot {
    LogSinkId id;
    LogSink sink;
    std::recursive_mutex callMutex;  // serialises calls; removal waits for a call in flight
    // Guarded by callMutex. A Write that copied the list before the erase still holds this slot,
    // and this flag is what stops it calling the sink.
    bool removed = false;
};

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<SinkSlot>> sinks;
    LogSinkId nextId = 1;
    std::atomic<bool> defaultEnabled{true};
    std::mutex stderrMutex;
};

Registry& GetRegistry() {
    static Registry* registry = new Registry();  // never destroyed: logging may happen during exit
    return *registry;
}

void WriteDefault(Registry& r, const LogEntry& e) {
    // The whole line is built before the lock is taken and goes out in one fwrite, so lines from
    // different threads do not mix.
    std::string line = "[" + std::string(LogTypeName(e.type)) + "] ";
    if (!e.tag.empty()) line += e.tag + ": ";
    line += e.message;
    line += '\n';
    std::lock_guard lock(r.stderrMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

namespace Debug {

void Write(LogType type, std::string_view message, std::string_view tag) {
    Registry& r = GetRegistry();
    LogEntry entry{type, std::string(message), std::string(tag)};
    if (r.defaultEnabled.load(std::memory_order_relaxed)) WriteDefault(r, entry);
    std::vector<std::shared_ptr<SinkSlot>> snapshot;
    {
        std::lock_guard lock(r.mutex);
        // Calling sinks from a copy leaves the registry unlocked, so a sink may itself log, add or
        // remove sinks without deadlock. The shared pointers keep erased slots alive until the
        // loop ends.
        snapshot = r.sinks;
    }
    for (auto& slot : snapshot) {
        // Being recursive, this lock lets a sink log or remove itself from inside its own call.
        std::lock_guard lock(slot->callMutex);
        if (!slot->removed) slot->sink(entry);
    }
}

void Log(std::string_view message) {
    Write(LogType::Log, message);
}
void LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void LogException(std::string_view message) {
    Write(LogType::Exception, message);
}
void LogException(const std::exception& exception) {
    Write(LogType::Exception, exception.what());
}

void LogException(std::exception_ptr exception) {
    // A null pointer logs nothing, and rethrowing one is not allowed.
    if (!exception) return;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        LogException(std::string_view("Unknown exception"));
    }
}

LogSinkId AddSink(LogSink sink) {
    Registry& r = GetRegistry();
    auto slot = std::make_shared<SinkSlot>();
    slot->sink = std::move(sink);
    std::lock_guard lock(r.mutex);
    slot->id = r.nextId++;
    r.sinks.push_back(std::move(slot));
    // The local pointer was moved from, so the id is read back from the list, still under the
    // lock.
    return r.sinks.back()->id;
}

bool RemoveSink(LogSinkId id) {
    Registry& r = GetRegistry();
    std::shared_ptr<SinkSlot> found;
    {
        std::lock_guard lock(r.mutex);
        for (auto it = r.sinks.begin(); it != r.sinks.end(); ++it) {
            if ((*it)->id == id) {
                found = *it;
                r.sinks.erase(it);
                break;
            }
        }
    }
    if (!found) return false;
    // Taken after the registry lock is released; it blocks until a call on another thread ends.
    std::lock_guard lock(found->callMutex);
    found->removed = true;
    return true;
}

void SetDefaultSinkEnabled(bool enabled) {
    GetRegistry().defaultEnabled.store(enabled);
}
bool IsDefaultSinkEnabled() {
    return GetRegistry().defaultEnabled.load();
}

}  // namespace Debug
}  // namespace Engine
