#pragma once
// Whether this build may start threads of its own (the ESCAPE_THREADS build option). The browser build
// may not: there a thread cannot start and a std::async never runs its task, so the work that threads do
// ahead (content parsed, pictures decoded) runs on the main thread instead, a slice of each frame.

#ifndef ESCAPE_THREADS
#define ESCAPE_THREADS 1
#endif

namespace engine {

inline constexpr bool kThreads = ESCAPE_THREADS != 0;
// The main thread's share of a frame for that work; at least one piece of it is done each frame.
inline constexpr double kWorkSliceSeconds = 0.004;

} // namespace engine
