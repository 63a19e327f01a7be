#pragma once
#include <cstdio>
#include <string>

namespace engine {
class World;
}

namespace app {

// Writes what a player does in a run as a script that plays it again (--script): taps by the path of
// what took them (a point of the canvas where nothing did, or where a tap at the object's centre would
// land elsewhere), keys, and typed text, each at the game time it was taken. Every step is written as
// it is taken, so a run that ends badly keeps what came before.
class Recorder {
  public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // False, with the reason, when the file cannot be written.
    bool Start(engine::World& _world, const std::string& _file, std::string& _error);
    // Before the world goes: nothing more is recorded.
    void Stop();
    int Steps() const { return steps_; }

  private:
    void Write(double _at, const std::string& _step);

    engine::World* world_ = nullptr;
    std::FILE* file_ = nullptr;
    int steps_ = 0;
};

} // namespace app
