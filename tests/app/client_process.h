#pragma once
// The kestrune executable run as a child process, its stdout and stderr read through one pipe.
// Every wait is bounded in real time, never by the client's frames.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrune::App::Tests {

struct ClientRun {
    int exitCode = -1;  // -1 unless it exited
    int signal = 0;     // the signal that ended it, if one did
    std::string output;
};

class ClientProcess {
public:
    // Starts $KES_BINARY_DIR/app/kestrune with `args`; throws std::runtime_error when it cannot.
    explicit ClientProcess(const std::vector<std::string>& args);
    // Kills a client still running.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Reads until the output holds `text` (true), or the client closes its output or `bound`
    // passes (false).
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds bound = std::chrono::seconds(60));
    // Waits up to `bound` for the client to end on its own, killing it after that.
    ClientRun Finish(std::chrono::milliseconds bound = std::chrono::seconds(120));
    // Asks the client to stop (SIGTERM) and waits for it.
    ClientRun Terminate();
    const std::string& output() const { return output_; }

private:
    // Reads what arrives before `deadline`; false at the end of the output or when time is up.
    bool ReadSome(std::chrono::steady_clock::time_point deadline);
    ClientRun Reap(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// Runs the client to its end (bounded as Finish).
ClientRun RunClient(const std::vector<std::string>& args);

// $KES_SOURCE_DIR/content, the built-in content.
std::string ContentDir();

}  // namespace Kestrune::App::Tests
