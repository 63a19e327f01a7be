#pragma once
// How many threads this process runs now (Linux): a test's proof that some work started none.
#include <fstream>
#include <string>

namespace test {

inline int ThreadsOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

} // namespace test
