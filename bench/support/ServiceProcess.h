#pragma once

// The reference service in a process of its own on a loopback port, so that a
// benchmark measures the client alone (memory, frames), not the service's
// threads and caches as well.

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/Spawn.h"

namespace tandemlark::bench {

class ServiceProcess {
  public:
    // `flags` go to the service after its address and access text (for
    // example "--speed", "120").
    explicit ServiceProcess(std::string access, std::vector<std::string> flags = {})
        : access_(std::move(access)), flags_(std::move(flags)) {}
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the service and reads the port it listens on.
    bool start() {
        std::vector<std::string> args = {SORVAN_REFSERVICE, "--listen", "127.0.0.1:0",
                                         "--access-text", access_};
        args.insert(args.end(), flags_.begin(), flags_.end());
        const std::string line = spawnForFirstLine(std::move(args), pid_);
        // "listening on 127.0.0.1:PORT"
        const auto colon = line.rfind(':');
        if (pid_ <= 0 || colon == std::string::npos) return false;
        hostPort_ = "127.0.0.1:" + line.substr(colon + 1);
        return true;
    }
    ~ServiceProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& hostPort() const { return hostPort_; }
    const std::string& access() const { return access_; }

  private:
    std::string access_;
    std::vector<std::string> flags_;
    pid_t pid_ = 0;
    std::string hostPort_;
};

}  // namespace tandemlark::bench
