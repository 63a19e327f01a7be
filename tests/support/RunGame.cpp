#include "support/RunGame.h"

#include <sys/wait.h>

#include <cstdio>

namespace test {

GameRun RunGame(const std::string& _args, const std::string& _env) {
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

} // namespace test
