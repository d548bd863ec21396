#pragma once

// Starting a helper program (a service, a slow host) that says where it
// listens in the first line it writes.

#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tandemlark::bench {

// Starts `args[0]` with `args` and its standard output on a pipe, and returns
// the first line it writes (without the line feed). `pid` is the child, or 0
// when it could not start; the line is empty then, or when the child wrote
// none before it ended.
inline std::string spawnForFirstLine(std::vector<std::string> args, pid_t& pid) {
    pid = 0;
    int out[2];
    if (args.empty() || pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c = 0;
    while (pid > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    return line;
}

}  // namespace tandemlark::bench
