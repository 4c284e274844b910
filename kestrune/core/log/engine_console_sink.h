#pragma once
// An spdlog sink that writes each formatted line to the engine log (without its line end),
// with the console tag set by the ScopedTag active on the logging thread.
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace Kestrune::Log {

class EngineConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Sets the console tag of the events logged on this thread while alive.
    class ScopedTag {
    public:
        explicit ScopedTag(const std::string& tag);
        ~ScopedTag();
        ScopedTag(const ScopedTag&) = delete;
        ScopedTag& operator=(const ScopedTag&) = delete;

    private:
        const std::string* previous_;
    };

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}
};

}  // namespace Kestrune::Log
