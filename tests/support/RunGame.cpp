/*
 * Runs child processes for tests in two ways: RunGame goes through a shell and gathers the output,
 * while SpawnQuiet and Spawn share Start, which launches a program directly. Spawn waits for its
 * child; SpawnQuiet returns the pid at once, leaving the wait to its caller.
 */
#include "support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test {

GameRun RunGame(const std::string& _args, const std::string& _env) {
    // The shell splits both strings, so a value holding spaces must come already quoted.
    std::string cmd = (_env.empty() ? "" : "env " + _env + " ") + ESCAPE_GAME_BINARY + " " + _args + " 2>&1";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

namespace {
pid_t Start(std::vector<std::string>& _args, bool _quiet) {
    std::vector<char*> argv;
    for (auto& a : _args)
        argv.push_back(a.data());
    // posix_spawn needs this closing null; with empty _args it is also argv[0], which the check
    // below turns into -1.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (_quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (argv[0] == nullptr || posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
} // namespace

pid_t SpawnQuiet(std::vector<std::string> _args) {
    return Start(_args, true);
}

int Spawn(std::vector<std::string> _args, bool _quiet) {
    pid_t pid = Start(_args, _quiet);
    if (pid <= 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace test
