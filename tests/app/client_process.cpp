/*
 * Spawns the client with one pipe behind its stdout and stderr, gathers what it writes in
 * `output_`, and turns its wait status into a ClientRun. WaitForOutput and Reap both pull data
 * through ReadSome, which measures the time left to a fixed deadline before it polls. Finish and
 * Terminate end in Reap, which drains the pipe and collects the child; after that `pid_` is -1 and
 * there is no process left to wait for.
 */
#include "tests/app/client_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace Kestrune::App::Tests {

namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

}  // namespace

ClientProcess::ClientProcess(const std::vector<std::string>& args) {
    const std::string binary = Env("KES_BINARY_DIR") + "/app/kestrune";
    int fds[2];
    // Close-on-exec keeps both original ends out of the client, which holds only the copies made
    // as descriptors 1 and 2. Once the parent has closed its own write end, read reports the end
    // of the output when the last copy is gone.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int error = ::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    // The destructor does not run when a constructor throws, so the read end must be closed here.
    if (error != 0) {
        ::close(out_);
        pid_ = -1;
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(error));
    }
}

ClientProcess::~ClientProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

bool ClientProcess::ReadSome(Clock::time_point deadline) {
    if (out_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{out_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left));
    // An interrupted wait is not the end: true sends the caller round again, against the same
    // deadline.
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    std::array<char, 4096> chunk;
    const ssize_t n = ::read(out_, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        ::close(out_);
        out_ = -1;
        return false;
    }
    output_.append(chunk.data(), static_cast<size_t>(n));
    return true;
}

bool ClientProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    while (output_.find(text) == std::string::npos)
        if (!ReadSome(deadline)) return output_.find(text) != std::string::npos;
    return true;
}

ClientRun ClientProcess::Reap(Clock::time_point deadline) {
    // Drain before waiting: a client blocked on a full pipe could not exit.
    while (ReadSome(deadline)) {
    }
    ClientRun run;
    int status = 0;
    pid_t done = 0;
    while (pid_ > 0 && (done = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (pid_ > 0 && done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        output_ += "\n(test: the client was killed after the time bound)";
    }
    // Forget the id once reaped, so the destructor cannot signal a process that has since been
    // given the same number.
    pid_ = -1;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.output = output_;
    return run;
}

ClientRun ClientProcess::Finish(std::chrono::milliseconds bound) {
    return Reap(Clock::now() + bound);
}

ClientRun ClientProcess::Terminate() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    return Reap(Clock::now() + std::chrono::seconds(30));
}

ClientRun RunClient(const std::vector<std::string>& args) {
    return ClientProcess(args).Finish();
}

std::string ContentDir() {
    return Env("KES_SOURCE_DIR") + "/content";
}

}  // namespace Kestrune::App::Tests
