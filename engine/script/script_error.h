#pragma once
// A script error surfaced in C++: the script's message and the Lua traceback at the raise.
#include <stdexcept>
#include <string>

namespace Engine::Script {

class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string message, std::string traceback)
        : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
          message_(std::move(message)),
          traceback_(std::move(traceback)) {}

    const std::string& Message() const noexcept { return message_; }
    const std::string& Traceback() const noexcept { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace Engine::Script
