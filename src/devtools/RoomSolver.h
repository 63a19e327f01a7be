#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
class SceneObject;
} // namespace engine

namespace game {

// How far a search may go before it stops short and says so.
struct SolveLimits {
    size_t maxStates = 20000;
    double maxSeconds = 120;   // of the program's own processor time (a busy machine does not cut it short)
    bool stopAtWayOut = false; // end the search once a way out is found (no dead ends looked for)
    bool fromStore = false;    // the data folder holds a record of the room to start from
    std::string forbid;        // a puzzle (its object's path in the room) no move may solve
};

// A fault of the room, at the line where its author wrote the thing at fault.
struct SolveFault {
    std::string file;
    int line = 0;
    std::string message;
    std::string Text() const;
};

// One input of a way through a room, as a script gives it.
struct SolveInput {
    std::string tap;      // an object's path
    std::string text;     // or text committed into the focused field
    std::string key;      // or a key
    double at = 0;        // game time of the frame that takes it
    bool atPoint = false; // the tap at a point of the 1920 x 1080 canvas (its object's centre is covered)
    float x = 0, y = 0;
    bool end = false; // no input: the moment the room's end action ran
};

// One move of a way out: what the player does, and the inputs that do it (dialogs read through too).
struct SolveStep {
    std::string label;
    std::string target;  // the tapped object or the lock, by its path in the room
    std::string item;    // the item picked up for it, if any
    bool answer = false; // the lock's whole answer entered
    std::vector<SolveInput> inputs;
};

struct SolveReport {
    std::string room;
    bool started = false;  // the room came up in the preview
    bool cleared = false;  // a way to its end action was found
    bool complete = false; // every state within reach was explored
    std::string stopped;   // why the search stopped short, when it did
    size_t states = 0;
    size_t moves = 0;
    double seconds = 0;               // of the machine's time
    std::vector<SolveStep> way;       // the way out found
    std::vector<std::string> puzzles; // the puzzles solved on it, in order (object paths in the room)
    std::vector<SolveFault> faults;

    // The report for authors: the figures, the way's length and puzzles, then each fault.
    std::string Text() const;
};

// Whether every way out passes a puzzle of the found way: the search again with that puzzle's solving
// forbidden. Needed when that search ran to its end without reaching the room's end.
struct NeededPuzzle {
    enum class Verdict { Needed, Avoidable, Unknown };
    std::string puzzle;
    Verdict verdict = Verdict::Unknown;
    size_t states = 0;
    double seconds = 0;
    std::string stopped; // why its search stopped short, when it did
};

struct NeededReport {
    std::vector<NeededPuzzle> puzzles;
    size_t Needed() const;
    // The count of needed puzzles (a lower bound on the puzzles of the shortest way out), then each.
    std::string Text() const;
};

// Proves a room finishable by playing it: the room runs in the preview scene of a world made for the
// purpose (every game type registered, no window), and a search walks its states from the start —
// each state is what a save records (every component's state, the shown view) plus an open item
// close-up — through what a player can do: tap what is shown and reachable (turning, picking up,
// selecting and using items), and enter a lock's answer as one move. Each state is reached by the
// save cache's restore, as a resume would. A lock's answer is checked on its own for being one its
// buttons can show.
class RoomSolver {
  public:
    // _room: a room file below the content folder ("Rooms/X.yaml"). The world must be fresh (no scene).
    RoomSolver(engine::World& _world, std::string _room, SolveLimits _limits = {});
    ~RoomSolver();
    RoomSolver(const RoomSolver&) = delete;
    RoomSolver& operator=(const RoomSolver&) = delete;

    SolveReport Run();

    // Plays a way out in a fresh world from the program's start, as `--room ROOM --script` would: the
    // way's moves, with every input they take (dialogs read through too) at its game time, the room's
    // start first; false (with why) when it does not reach the end.
    static bool Replay(engine::World& _world, const std::string& _room, std::vector<SolveStep>& _way,
                       std::string& _error);
    // A walkthrough script of a replayed way, for `--room ROOM --quiz-seed 1 --script FILE`.
    static std::string ScriptText(const std::string& _room, const std::vector<SolveStep>& _way);

    // For each of the puzzles (of a found way), a search in a fresh world with that puzzle forbidden,
    // each within the limits: the puzzles every way out passes.
    static NeededReport
    PuzzlesEveryWayPasses(const std::function<std::unique_ptr<engine::World>()>& _makeWorld,
                          const std::string& _room, const std::vector<std::string>& _puzzles,
                          SolveLimits _limits);

    // The quiz shuffle's seed in a solver's plays (give scripts --quiz-seed with it).
    static constexpr unsigned QuizSeed = 1;

  private:
    struct Impl;
    Impl* impl_;
};

} // namespace game
