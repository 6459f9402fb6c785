#pragma once
// The standard coroutine types under one name, `coro`: std's where the standard library has
// <coroutine>, std::experimental's where it only has the older header (emscripten's libc++).

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
