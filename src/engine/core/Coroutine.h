#pragma once
// The coroutine library under one name: C++20's, or the experimental one of a standard library that
// has only that (the browser build's).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace engine {
namespace coro = std::experimental;
}
#endif
